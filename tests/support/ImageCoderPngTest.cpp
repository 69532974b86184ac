/*
 * Exercises ImageCoder_PNG. Interlaced files must decode to the same pixels as plain ones, and
 * alpha must come from the colour type and transparency chunks. Palette files are built in memory
 * with libpng's simplified writer. libpng's error text must pass through behind a fixed prefix,
 * and every truncation and random damage must surface only as Helper::Exception. Other tests cover
 * decoding from the Blob's current position and size limits checked before allocation;
 * fixChunkCrcs lets altered files pass CRC checks so the damage reaches the decoder itself.
 */
#include <gtest/gtest.h>

#include <png.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/Exception.h"
#include "support/Image32.h"
#include "support/ImageCoder_PNG.h"
#include "support/PngWriter.h"
#include "tests/support/ImageCoderTestSupport.h"

using ImageCoderTestSupport::loadFixture;
using ImageCoderTestSupport::pixelAt;
using ImageCoderTestSupport::samePixels;

namespace {

// toAlpha is false for every decode in this file.
void decodePng(const Helper::Blob& blob, Helper::Image32& image)
{
    Helper::ImageCoder_PNG coder;
    coder.decode(image, blob, false);
}

// Returns the exception text, or "(no error)" on success, so each message check is a plain string
// comparison.
std::string decodeError(const Helper::Blob& blob)
{
    Helper::Image32 image;
    try {
        decodePng(blob, image);
    } catch (const Helper::Exception& e) {
        return e.what();
    }
    return "(no error)";
}

// A palette PNG written by libpng's simplified writer; entries are R, G, B, A.
Helper::Blob makePalettePng(int width, int height, const std::vector<uint8_t>& indices,
                            const std::vector<uint8_t>& colourMap)
{
    // Value-initialised, so the opaque pointer and all unset fields are zero, as
    // png_image_write_to_memory expects of a fresh png_image.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA_COLORMAP;
    // Four bytes per RGBA entry, so 64 bytes give 16 palette entries.
    image.colormap_entries = static_cast<png_uint_32>(colourMap.size() / 4);
    png_alloc_size_t size = 0;
    // The first call, with a null buffer, only stores the needed byte count in size; the second
    // writes into a buffer of that size. A row stride of 0 lets libpng take the stride from the
    // width.
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, indices.data(), 0, colourMap.data()));
    std::vector<uint8_t> bytes(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, bytes.data(), &size, 0, indices.data(), 0, colourMap.data()));
    return Helper::Blob(bytes.data(), static_cast<int32_t>(size));
}

// Bitwise reflected CRC-32 with polynomial 0xEDB88320, the checksum PNG chunks carry.
uint32_t crc32(const uint8_t* data, size_t length)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// Recomputes every chunk CRC so that damage inside chunks reaches the decoder proper.
void fixChunkCrcs(std::vector<uint8_t>& png)
{
    // Skips the 8-byte signature. Each chunk is a length (4 bytes), a type (4), the data (length
    // bytes) and a CRC (4), so the next chunk starts 12 + length further on.
    size_t at = 8;
    while (at + 12 <= png.size()) {
        uint32_t length = (uint32_t(png[at]) << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3];
        // A length running past the end stops the walk and leaves the later bytes alone instead of
        // writing out of bounds; the subtraction cannot wrap because the loop condition ensures at
        // + 12 <= size.
        if (length > png.size() - at - 12)
            return;
        // The CRC covers the type and the data, so it starts at at + 4 and spans length + 4 bytes;
        // it is stored big-endian right after the data.
        uint32_t crc = crc32(png.data() + at + 4, length + 4);
        for (int k = 0; k < 4; ++k)
            png[at + 8 + length + k] = static_cast<uint8_t>(crc >> (24 - 8 * k));
        at += 12 + length;
    }
}

} // namespace

TEST(ImageCoderPNG, InterlacedFilesDecodeLikeTheirPlainTwins)
{
    // Each suffix names a basn file and its basi twin, and samePixels compares the two decodes.
    const char* pairs[] = {"0g01", "0g02", "0g04", "0g08", "0g16", "2c08", "2c16", "3p01",
                           "3p02", "3p04", "3p08", "4a08", "4a16", "6a08", "6a16"};
    for (const char* kind : pairs) {
        Helper::Image32 plain, interlaced;
        decodePng(loadFixture(std::string("png/basn") + kind + ".png"), plain);
        decodePng(loadFixture(std::string("png/basi") + kind + ".png"), interlaced);
        EXPECT_TRUE(samePixels(interlaced, plain, std::string("basi") + kind));
    }
    for (int n = 1; n <= 9; ++n) {
        // s01 to s04 use the 3p01 suffix and s05 to s09 use 3p02, matching the names in the
        // fixture table.
        std::string depth = n <= 4 ? "3p01" : "3p02";
        std::string stem = "png/s0" + std::to_string(n);
        Helper::Image32 plain, interlaced;
        decodePng(loadFixture(stem + "n" + depth + ".png"), plain);
        decodePng(loadFixture(stem + "i" + depth + ".png"), interlaced);
        // The plain file must decode to width n before its interlaced twin is compared with it.
        ASSERT_EQ(plain.getWidth(), n);
        EXPECT_TRUE(samePixels(interlaced, plain, stem));
    }
}

TEST(ImageCoderPNG, AlphaComesFromTheFileOrIsOpaque)
{
    // RGB and grey files: alpha 255 everywhere; RGBA and grey+alpha keep theirs.
    for (const char* name : {"png/basn2c08.png", "png/basn0g04.png", "png/basn3p08.png", "png/tp0n3p08.png"}) {
        Helper::Image32 image;
        decodePng(loadFixture(name), image);
        for (int i = 0; i < image.getWidth() * image.getHeight(); ++i)
            ASSERT_EQ(image.getPixels()[i] >> 24, 0xFFu) << name << " pixel " << i;
    }
    // basn6a08: alpha runs 0..255 across x; colour set by the file.
    Helper::Image32 rgba;
    decodePng(loadFixture("png/basn6a08.png"), rgba);
    // basn6a08 must have alpha 0 at x = 0 and 0xFF at x = 31.
    EXPECT_EQ(pixelAt(rgba, 0, 0) >> 24, 0x00u);
    EXPECT_EQ(pixelAt(rgba, 31, 0) >> 24, 0xFFu);
    // Grey with alpha: colour bytes equal, alpha independent.
    Helper::Image32 greyAlpha;
    decodePng(loadFixture("png/basn4a08.png"), greyAlpha);
    bool someTranslucent = false;
    for (int i = 0; i < 32 * 32; ++i) {
        uint32_t p = greyAlpha.getPixels()[i];
        // Blue must equal green and red in every pixel, while alpha is free to vary.
        ASSERT_EQ(p & 0xFF, (p >> 8) & 0xFF);
        ASSERT_EQ(p & 0xFF, (p >> 16) & 0xFF);
        someTranslucent |= (p >> 24) != 0xFF;
    }
    EXPECT_TRUE(someTranslucent);
    // A transparency chunk makes the marked palette entries and grey level transparent.
    Helper::Image32 opaque, transparent;
    decodePng(loadFixture("png/tp0n3p08.png"), opaque);
    decodePng(loadFixture("png/tp1n3p08.png"), transparent);
    // Counts pixels with alpha 0 in the file that has a transparency chunk; at least one is
    // required.
    int cleared = 0;
    for (int i = 0; i < 32 * 32; ++i)
        cleared += (transparent.getPixels()[i] >> 24) == 0;
    EXPECT_GT(cleared, 0);
    Helper::Image32 greyTrns;
    decodePng(loadFixture("png/tbbn0g04.png"), greyTrns);
    // Transparent pixels keep their colour bytes: 0x00FFFFFF is white with alpha zero, not zero
    // overall.
    EXPECT_EQ(pixelAt(greyTrns, 0, 0), 0x00FFFFFFu) << "transparent white: the colour stays";
}

TEST(ImageCoderPNG, FourBitPaletteWithTransparentIndex)
{
    std::vector<uint8_t> colourMap;
    for (int i = 0; i < 16; ++i) {
        uint8_t alpha = i == 5 ? 0 : 255;
        // Entry i has red i*16, green 255-i and blue 7, and alpha 255 except for entry 5, which is
        // fully transparent.
        colourMap.insert(colourMap.end(), {static_cast<uint8_t>(i * 16), static_cast<uint8_t>(255 - i), 7, alpha});
    }
    std::vector<uint8_t> indices = {0, 5, 15, 1, 5, 9};
    Helper::Blob blob = makePalettePng(3, 2, indices, colourMap);
    // Bytes 24 and 25 are the IHDR bit depth and colour type: 8 signature + 4 length + 4 type + 8
    // for width and height = 24. With 16 entries the test expects 4 bits per index.
    ASSERT_EQ(blob.getBytes()[24], 4) << "bit depth";
    ASSERT_EQ(blob.getBytes()[25], 3) << "palette colour type";
    Helper::Image32 image;
    decodePng(blob, image);
    ASSERT_EQ(image.getWidth(), 3);
    ASSERT_EQ(image.getHeight(), 2);
    for (int i = 0; i < 6; ++i) {
        int k = indices[i];
        // The expected ARGB value is built the same way as the palette. Index 5 keeps its colour
        // but gets alpha 0, and index 15, for example, gives 0xFFF0F007.
        uint32_t expected = (k == 5 ? 0u : 0xFF000000u) | (uint32_t(k * 16) << 16) | (uint32_t(255 - k) << 8) | 7;
        EXPECT_EQ(image.getPixels()[i], expected) << i;
    }
}

TEST(ImageCoderPNG, CorruptFilesThrowWithLibpngsText)
{
    struct Case {
        const char* name;
        const char* message;
    };
    const Case cases[] = {
        {"png/xc1n0g08.png", "Invalid IHDR data"},
        {"png/xc9n2c08.png", "Invalid IHDR data"},
        {"png/xcrn0g04.png", "PNG file corrupted by ASCII conversion"},
        {"png/xcsn0g01.png", "IDAT: CRC error"},
        {"png/xd0n2c08.png", "Invalid IHDR data"},
        {"png/xd3n2c08.png", "Invalid IHDR data"},
        {"png/xd9n2c08.png", "Invalid IHDR data"},
        {"png/xdtn0g01.png", "IEND: out of place"},
        {"png/xhdn0g08.png", "IHDR: CRC error"},
        {"png/xlfn0g04.png", "PNG file corrupted by ASCII conversion"},
        {"png/xs1n0g01.png", "Not a PNG file"},
        {"png/xs2n0g01.png", "Not a PNG file"},
        {"png/xs4n0g01.png", "Not a PNG file"},
        {"png/xs7n0g01.png", "PNG file corrupted by ASCII conversion"},
    };
    // decode must put "ImageCoder_PNG::decode; " in front of libpng's message and otherwise leave
    // it unchanged.
    for (const Case& c : cases)
        EXPECT_EQ(decodeError(loadFixture(c.name)), std::string("ImageCoder_PNG::decode; ") + c.message) << c.name;
    // An empty Blob gives the end-of-data message rather than a signature error.
    EXPECT_EQ(decodeError(Helper::Blob()), "ImageCoder_PNG::decode; Unexpected end of PNG data");
}

TEST(ImageCoderPNG, EveryTruncationThrows)
{
    for (const char* name : {"png/basn0g01.png", "png/basi6a16.png", "png/tbbn3p08.png"}) {
        Helper::Blob full = loadFixture(name);
        // Every length from 0 up to one byte short of the file is tried, and each must throw.
        for (int length = 0; length < full.getSize(); ++length) {
            // The IEND chunk carries no data: cutting its CRC still loses the picture's end.
            Helper::Blob cut(full.getBytes(), length);
            Helper::Image32 image;
            // ASSERT stops at the first cut that decodes, instead of reporting the same fault for
            // every later length.
            ASSERT_THROW(decodePng(cut, image), Helper::Exception) << name << " cut at " << length;
        }
    }
}

TEST(ImageCoderPNG, ReadsFromTheBlobsPosition)
{
    Helper::Blob file = loadFixture("png/basn2c08.png");
    Helper::Image32 reference;
    decodePng(file, reference);

    // Seven filler bytes ahead of the file, so position 7 points at the PNG signature.
    std::vector<uint8_t> bytes(7, 'x');
    bytes.insert(bytes.end(), file.getBytes(), file.getBytes() + file.getSize());
    Helper::Blob embedded(bytes.data(), static_cast<int32_t>(bytes.size()));
    embedded.setPosition(7);
    Helper::Image32 image;
    decodePng(embedded, image);
    EXPECT_TRUE(samePixels(image, reference, "png_at_offset"));
    // decode reads through its own view of the Blob and leaves the caller's position where it was.
    EXPECT_EQ(embedded.getPosition(), 7) << "the caller's Blob is not moved";

    // Position -1, exactly the end and past the end must all give the same end-of-data message.
    for (int position : {-1, file.getSize(), file.getSize() + 100}) {
        file.setPosition(position);
        EXPECT_EQ(decodeError(file), "ImageCoder_PNG::decode; Unexpected end of PNG data") << position;
    }
}

TEST(ImageCoderPNG, DamagedChunkContentsNeverEscapeAsOtherErrors)
{
    // Bytes changed inside chunks whose CRCs are then made right again: each variant either
    // decodes at the size its header states or throws Helper::Exception.
    uint32_t seed = 12345;
    // Linear congruential step; seed >> 8 drops the low bits, which repeat with short periods in
    // such generators.
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    for (const char* name : {"png/basn3p04.png", "png/basi2c16.png", "png/tbwn0g16.png", "png/basn6a08.png"}) {
        Helper::Blob file = loadFixture(name);
        for (int variant = 0; variant < 150; ++variant) {
            std::vector<uint8_t> bytes(file.getBytes(), file.getBytes() + file.getSize());
            // One to three changed bytes per variant, never inside the 8-byte signature.
            for (int change = 1 + next() % 3; change > 0; --change)
                bytes[8 + next() % (bytes.size() - 8)] = static_cast<uint8_t>(next());
            // The CRCs are recomputed after the damage, so libpng does not stop at a CRC error and
            // the altered data reaches the decoder.
            fixChunkCrcs(bytes);
            Helper::Blob blob(bytes.data(), static_cast<int32_t>(bytes.size()));
            Helper::Image32 image;
            try {
                decodePng(blob, image);
            } catch (const Helper::Exception&) {
                continue;
            } catch (...) {
                ADD_FAILURE() << name << " variant " << variant << ": not a Helper::Exception";
                continue;
            }
            // The IHDR width and height start at byte 16 (8 signature + 4 length + 4 type) and are
            // big-endian. They are read from the damaged bytes, so a change to the header itself
            // must also show in the decoded size.
            const uint8_t* h = bytes.data() + 16;
            int width = (h[0] << 24) | (h[1] << 16) | (h[2] << 8) | h[3];
            int height = (h[4] << 24) | (h[5] << 16) | (h[6] << 8) | h[7];
            EXPECT_EQ(image.getWidth(), width) << name << " variant " << variant;
            EXPECT_EQ(image.getHeight(), height) << name << " variant " << variant;
        }
    }
}

TEST(ImageCoderPNG, HugeDeclaredSizeIsRefusedBeforeAllocating)
{
    // A valid 1 x 1 file whose header then claims more than the show can draw.
    struct Case {
        uint32_t width, height;
    };
    for (const Case c :
         {Case{60000, 60000}, Case{20000, 20000}, Case{16777217, 1}, Case{1, 16777217}, Case{4097, 4096}}) {
        Helper::Blob file = loadFixture("png/s01n3p01.png");
        std::vector<uint8_t> bytes(file.getBytes(), file.getBytes() + file.getSize());
        for (int k = 0; k < 4; ++k) {
            // Width and height are rewritten big-endian at bytes 16 and 20 of the IHDR.
            bytes[16 + k] = static_cast<uint8_t>(c.width >> (24 - 8 * k));
            bytes[20 + k] = static_cast<uint8_t>(c.height >> (24 - 8 * k));
        }
        // Without a fixed CRC the IHDR would fail with a CRC error before the size check is
        // reached.
        fixChunkCrcs(bytes);
        Helper::Blob blob(bytes.data(), static_cast<int32_t>(bytes.size()));
        EXPECT_EQ(decodeError(blob), "ImageCoder_PNG::decode; Picture too large (" + std::to_string(c.width) + "x" +
                                         std::to_string(c.height) + "), at most 16777216 pixels");
    }
}

TEST(ImageCoderPNG, ChunkClaimingAGigabyteFailsBeforeAllocating)
{
    // 115 bytes: a 1 x 1 RGB header, then an sPLT chunk that claims 0x46000003 bytes. Without a
    // chunk limit libpng allocates the claimed length (1.17 GB) before it finds the data missing.
    std::vector<uint8_t> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0,   0,   13,  'I', 'H',
                                  'D',  'R', 0,   0,   0,    1,    0,    0,    0, 1,   8,   2,   0,   0,
                                  0,    0,   0,   0,   0,    0x46, 0,    0,    3, 's', 'P', 'L', 'T'};
    // The vector ends at the sPLT type here, so only the IHDR CRC is written. The sPLT length runs
    // past the end, which stops the walk.
    fixChunkCrcs(bytes);
    const std::string palette = "palette";
    bytes.insert(bytes.end(), palette.begin(), palette.end());
    // After the name "palette", the 0 ends it and 8 is the sample depth.
    bytes.push_back(0);
    bytes.push_back(8);
    // Padding with spaces to 115 bytes leaves the chunk far shorter than its claimed length.
    bytes.resize(115, 0x20);
    Helper::Blob blob(bytes.data(), static_cast<int32_t>(bytes.size()));
    // The chunk limit must turn the oversized claim into libpng's "chunk data is too large"
    // message behind the decode prefix.
    EXPECT_EQ(decodeError(blob), "ImageCoder_PNG::decode; sPLT: chunk data is too large");
}
