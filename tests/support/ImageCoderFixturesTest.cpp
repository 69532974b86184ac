/*
 * Decodes each stored image through ImageTool, which picks the coder from the name it is given.
 * Each result's size and a pixel hash are compared against a recorded table. A second list holds
 * damaged or unsupported files, and each of these must make decode throw Helper::Exception. Both
 * tests reuse one ImageTool across all their files.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/Exception.h"
#include "support/Image32.h"
#include "support/ImageTool.h"
#include "tests/support/ImageCoderTestSupport.h"

// Decoded results of the real-world fixtures, chosen by extension as the archives do. The PNG
// and TGA hashes agreed, when recorded, with an independent zlib-based decode of the same files;
// the JPEG ones are libjpeg-turbo's own. Review any change to this table.
namespace {

// One expected decode result; name is used both as the path for loadFixture and as the name handed
// to decode.
struct FixtureResult {
    const char* name;
    int width;
    int height;
    uint64_t hash; // ImageCoderTestSupport::pixelHash
};

// Files that hold the same picture share a hash: the interlaced basi files and their plain basn
// twins, the s0Ni and s0Nn pairs, the ps1 and ps2 files and their basn counterparts, and several
// TGA files and the PNG beside them.
const FixtureResult results[] = {
    {"png/basi0g01.png", 32, 32, 0xf76ab9c2cc275b5dull},
    {"png/basi0g02.png", 32, 32, 0x100bbcf53d1fd325ull},
    {"png/basi0g04.png", 32, 32, 0xca83a263da76ab25ull},
    {"png/basi0g08.png", 32, 32, 0x11ed8979ce4d7b4dull},
    {"png/basi0g16.png", 32, 32, 0x565667f6b6f01665ull},
    {"png/basi2c08.png", 32, 32, 0x2de60feb1a868f25ull},
    {"png/basi2c16.png", 32, 32, 0x6b0280aa5f999925ull},
    {"png/basi3p01.png", 32, 32, 0x3a3a32b7f05fdf25ull},
    {"png/basi3p02.png", 32, 32, 0x8406bbb5de70cb25ull},
    {"png/basi3p04.png", 32, 32, 0x6a1757428f1eef85ull},
    {"png/basi3p08.png", 32, 32, 0x8b7ccf2bce013065ull},
    {"png/basi4a08.png", 32, 32, 0x4b4e70fc7720494dull},
    {"png/basi4a16.png", 32, 32, 0x8c09f25148b55145ull},
    {"png/basi6a08.png", 32, 32, 0x302ea0fe6b151e7dull},
    {"png/basi6a16.png", 32, 32, 0x78d67350ab6abb75ull},
    {"png/basn0g01.png", 32, 32, 0xf76ab9c2cc275b5dull},
    {"png/basn0g02.png", 32, 32, 0x100bbcf53d1fd325ull},
    {"png/basn0g04.png", 32, 32, 0xca83a263da76ab25ull},
    {"png/basn0g08.png", 32, 32, 0x11ed8979ce4d7b4dull},
    {"png/basn0g16.png", 32, 32, 0x565667f6b6f01665ull},
    {"png/basn2c08.png", 32, 32, 0x2de60feb1a868f25ull},
    {"png/basn2c16.png", 32, 32, 0x6b0280aa5f999925ull},
    {"png/basn3p01.png", 32, 32, 0x3a3a32b7f05fdf25ull},
    {"png/basn3p02.png", 32, 32, 0x8406bbb5de70cb25ull},
    {"png/basn3p04.png", 32, 32, 0x6a1757428f1eef85ull},
    {"png/basn3p08.png", 32, 32, 0x8b7ccf2bce013065ull},
    {"png/basn4a08.png", 32, 32, 0x4b4e70fc7720494dull},
    {"png/basn4a16.png", 32, 32, 0x8c09f25148b55145ull},
    {"png/basn6a08.png", 32, 32, 0x302ea0fe6b151e7dull},
    {"png/basn6a16.png", 32, 32, 0x78d67350ab6abb75ull},
    {"png/ps1n0g08.png", 32, 32, 0x11ed8979ce4d7b4dull},
    {"png/ps1n2c16.png", 32, 32, 0x6b0280aa5f999925ull},
    {"png/ps2n0g08.png", 32, 32, 0x11ed8979ce4d7b4dull},
    {"png/ps2n2c16.png", 32, 32, 0x6b0280aa5f999925ull},
    {"png/s01i3p01.png", 1, 1, 0x6960db6491cbfed3ull},
    {"png/s01n3p01.png", 1, 1, 0x6960db6491cbfed3ull},
    {"png/s02i3p01.png", 2, 2, 0x749b9ce4cde19a85ull},
    {"png/s02n3p01.png", 2, 2, 0x749b9ce4cde19a85ull},
    {"png/s03i3p01.png", 3, 3, 0x6d3747d6aa0bcbeeull},
    {"png/s03n3p01.png", 3, 3, 0x6d3747d6aa0bcbeeull},
    {"png/s04i3p01.png", 4, 4, 0x9fa8fdcd01a4f6e5ull},
    {"png/s04n3p01.png", 4, 4, 0x9fa8fdcd01a4f6e5ull},
    {"png/s05i3p02.png", 5, 5, 0xd230ccfc8521d252ull},
    {"png/s05n3p02.png", 5, 5, 0xd230ccfc8521d252ull},
    {"png/s06i3p02.png", 6, 6, 0x40d3fabe20479165ull},
    {"png/s06n3p02.png", 6, 6, 0x40d3fabe20479165ull},
    {"png/s07i3p02.png", 7, 7, 0x9f25ac0e5a63a8a8ull},
    {"png/s07n3p02.png", 7, 7, 0x9f25ac0e5a63a8a8ull},
    {"png/s08i3p02.png", 8, 8, 0xeabbf416981715adull},
    {"png/s08n3p02.png", 8, 8, 0xeabbf416981715adull},
    {"png/s09i3p02.png", 9, 9, 0xa242f1b8f4e504edull},
    {"png/s09n3p02.png", 9, 9, 0xa242f1b8f4e504edull},
    {"png/tbbn0g04.png", 32, 32, 0x39883b6d2d852264ull},
    {"png/tbbn2c16.png", 32, 32, 0x2f72be1947ac0c80ull},
    {"png/tbbn3p08.png", 32, 32, 0xea9ee979b466f6afull},
    {"png/tbwn0g16.png", 32, 32, 0xa8a3104b5c72067eull},
    {"png/tbwn3p08.png", 32, 32, 0xea9ee979b466f6afull},
    {"png/tm3n3p02.png", 32, 32, 0xb29eba54c672eb25ull},
    {"png/tp0n0g08.png", 32, 32, 0x162fa510b7ff822eull},
    {"png/tp0n2c08.png", 32, 32, 0x1aaaf825d633eecdull},
    {"png/tp0n3p08.png", 32, 32, 0x9b56304a7e881617ull},
    {"png/tp1n3p08.png", 32, 32, 0xea9ee979b466f6afull},
    {"jpeg/testimggray.jpg", 227, 149, 0x0486cc2d9e5a8ca5ull},
    {"jpeg/testimgint.jpg", 227, 149, 0xe8f69d75800ee9b7ull},
    {"jpeg/testimgp.jpg", 227, 149, 0xe8f69d75800ee9b7ull},
    {"jpeg/testorig.jpg", 227, 149, 0x3d5e31a34f164b75ull},
    {"tga/200x32_l.png", 200, 32, 0x8bf5c6d3e3d576e0ull},
    {"tga/200x32_l_bl_raw.tga", 200, 32, 0x8bf5c6d3e3d576e0ull},
    {"tga/200x32_l_tl_raw.tga", 200, 32, 0xb0243b30587f0f68ull},
    {"tga/200x32_rgb.png", 200, 32, 0x9b53e6ff06c10cb1ull},
    {"tga/200x32_rgb_bl_raw.tga", 200, 32, 0x9b53e6ff06c10cb1ull},
    {"tga/200x32_rgba.png", 200, 32, 0x7e790e179b5450eaull},
    {"tga/200x32_rgba_bl_raw.tga", 200, 32, 0x7e790e179b5450eaull},
    {"tga/200x32_rgba_tl_raw.tga", 200, 32, 0xae853759644e1b0aull},
    {"tga/b5-attrib.tga", 4, 4, 0x4dfe394492f823adull},
    {"tga/b5-noattrib.tga", 4, 4, 0x4dfe394492f823adull},
    {"tga/tga_id_field.tga", 100, 100, 0x1c9add91e906019bull},
};

// Every file here must fail to decode. The 14 PNG names are the same ones whose exact messages
// ImageCoderPngTest checks; a truncated JPEG, a truncated TGA and three other TGA files complete
// the list.
const char* const rejected[] = {
    "png/xc1n0g08.png",
    "png/xc9n2c08.png",
    "png/xcrn0g04.png",
    "png/xcsn0g01.png",
    "png/xd0n2c08.png",
    "png/xd3n2c08.png",
    "png/xd9n2c08.png",
    "png/xdtn0g01.png",
    "png/xhdn0g08.png",
    "png/xlfn0g04.png",
    "png/xs1n0g01.png",
    "png/xs2n0g01.png",
    "png/xs4n0g01.png",
    "png/xs7n0g01.png",
    "jpeg/truncated_testorig.jpg",
    "tga/200x32_l_bl_rle.tga",
    "tga/200x32_p_bl_raw.tga",
    "tga/200x32_rgb_bl_rle.tga",
    "tga/truncated_200x32_rgb_bl_raw.tga",
};

} // namespace

TEST(ImageCoderFixtures, DecodeToRecordedPixels)
{
    // One ImageTool is reused for every entry, so any state a decode leaves behind must not change
    // the next file's result.
    Helper::ImageTool tool;
    for (const FixtureResult& r : results) {
        // A fresh Image32 per file, so a size left over from an earlier entry cannot hide a wrong
        // one.
        Helper::Image32 image;
        try {
            // The name passed as the third argument chooses the coder, so tga/200x32_l.png goes
            // through the PNG path despite its folder.
            tool.decode(image, ImageCoderTestSupport::loadFixture(r.name), r.name);
        } catch (const Helper::Exception& e) {
            ADD_FAILURE() << r.name << ": " << e.what();
            // A throw is recorded with the file name and its message, and the loop moves on, so
            // one bad file does not hide the results for the rest.
            continue;
        }
        EXPECT_EQ(image.getWidth(), r.width) << r.name;
        EXPECT_EQ(image.getHeight(), r.height) << r.name;
        // Both hashes are printed as 16 hex digits, so a mismatch shows in the same form as the
        // table entries; 24 bytes hold the 16 digits and the terminator.
        char hash[24];
        std::snprintf(hash, sizeof hash, "%016llx",
                      static_cast<unsigned long long>(ImageCoderTestSupport::pixelHash(image)));
        char expected[24];
        std::snprintf(expected, sizeof expected, "%016llx", static_cast<unsigned long long>(r.hash));
        // The hash is compared as text, and the file name is attached, so a failure can be traced
        // straight to its table row.
        EXPECT_STREQ(hash, expected) << r.name;
    }
}

TEST(ImageCoderFixtures, DamagedOrUnsupportedFilesThrow)
{
    Helper::ImageTool tool;
    for (const char* name : rejected) {
        Helper::Image32 image;
        // Only Helper::Exception passes: another exception type, or no throw at all, fails with
        // the file name shown.
        EXPECT_THROW(tool.decode(image, ImageCoderTestSupport::loadFixture(name), name), Helper::Exception) << name;
    }
}
