/*
 * Tests the TGA coder against hand-built headers and fixture files. The checks cover decode's row
 * order, pixel depths and header refusals, truncated and oversized input, then encode's header and
 * bytes and a round trip through both. makeTga builds uncompressed files in memory. decodeError
 * turns a thrown Helper::Exception into its message, so refusals and success are compared as
 * strings.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/Exception.h"
#include "support/Image32.h"
#include "support/ImageCoder_PNG.h"
#include "support/ImageCoder_TGA.h"
#include "tests/support/ImageCoderTestSupport.h"

using ImageCoderTestSupport::loadFixture;
using ImageCoderTestSupport::pixelAt;
using ImageCoderTestSupport::samePixels;

namespace {

// An uncompressed TGA: 18-byte header then the given pixel bytes.
Helper::Blob makeTga(int type, int width, int height, int bits, const std::vector<uint8_t>& data, int idLength = 0)
{
    // Header bytes set: 0 is the id length, 2 the image type, 12 to 15 the width and height low
    // byte first, and 16 the bits per pixel. All others stay zero, including the descriptor byte
    // 17. A width of 300 gives byte 12 = 0x2C and byte 13 = 0x01; sizes above 65535 lose their
    // high bits.
    std::vector<uint8_t> bytes(18 + idLength, 0);
    bytes[0] = static_cast<uint8_t>(idLength);
    bytes[2] = static_cast<uint8_t>(type);
    bytes[12] = static_cast<uint8_t>(width);
    bytes[13] = static_cast<uint8_t>(width >> 8);
    bytes[14] = static_cast<uint8_t>(height);
    bytes[15] = static_cast<uint8_t>(height >> 8);
    bytes[16] = static_cast<uint8_t>(bits);
    // The id field holds 0xEE bytes, so a decoder that did not skip it would read them as pixel
    // bytes.
    for (int i = 0; i < idLength; ++i)
        bytes[18 + i] = 0xEE;
    bytes.insert(bytes.end(), data.begin(), data.end());
    return Helper::Blob(bytes.data(), static_cast<int32_t>(bytes.size()));
}

// A fresh coder and image per call. Returns "(no error)" when decode succeeds.
std::string decodeError(const Helper::Blob& blob, bool toAlpha = false)
{
    Helper::ImageCoder_TGA coder;
    Helper::Image32 image;
    try {
        coder.decode(image, blob, toAlpha);
    } catch (const Helper::Exception& e) {
        return e.what();
    }
    return "(no error)";
}

} // namespace

TEST(ImageCoderTGA, FirstFileRowIsTheBottomRow)
{
    // File rows: (red, green) then (blue, white), B G R each.
    Helper::Blob blob = makeTga(2, 2, 2, 24, {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255});
    Helper::ImageCoder_TGA coder;
    Helper::Image32 image;
    coder.decode(image, blob, false);
    ASSERT_EQ(image.getWidth(), 2);
    ASSERT_EQ(image.getHeight(), 2);
    // Pixels read as 0xAARRGGBB. The second file row (blue, white) becomes row 0 and the first
    // (red, green) becomes row 1.
    EXPECT_EQ(pixelAt(image, 0, 0), 0xFF0000FFu);
    EXPECT_EQ(pixelAt(image, 1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(pixelAt(image, 0, 1), 0xFFFF0000u);
    EXPECT_EQ(pixelAt(image, 1, 1), 0xFF00FF00u);
}

TEST(ImageCoderTGA, PixelDepths)
{
    struct Case {
        const char* what;
        int type, bits;
        std::vector<uint8_t> data;
        bool toAlpha;
        uint32_t pixel;
    };
    // For 16 bits the 5-bit channels come from bits 10 to 14 (red), 5 to 9 (green) and 0 to 4
    // (blue), each shifted left by three with alpha 0xFF. So 0x7FFF gives 31 << 3 = 0xF8 in every
    // channel, and 0x801F keeps only blue. With toAlpha, the grey value becomes alpha over white.
    const Case cases[] = {
        {"32-bit keeps alpha", 2, 32, {0x11, 0x22, 0x33, 0x44}, false, 0x44332211u},
        {"24-bit opaque", 2, 24, {0x11, 0x22, 0x33}, false, 0xFF332211u},
        {"16-bit 0x7FFF", 2, 16, {0xFF, 0x7F}, false, 0xFFF8F8F8u},
        {"16-bit bit 15 ignored", 2, 16, {0x1F, 0x80}, false, 0xFF0000F8u},
        {"16-bit green", 2, 16, {0xE0, 0x03}, false, 0xFF00F800u},
        {"16-bit red", 2, 16, {0x00, 0x7C}, false, 0xFFF80000u},
        {"8-bit grey", 3, 8, {0x5A}, false, 0xFF5A5A5Au},
        {"8-bit grey to alpha", 3, 8, {0x5A}, true, 0x5AFFFFFFu},
    };
    for (const Case& c : cases) {
        Helper::ImageCoder_TGA coder;
        Helper::Image32 image;
        coder.decode(image, makeTga(c.type, 1, 1, c.bits, c.data), c.toAlpha);
        ASSERT_EQ(image.getWidth(), 1) << c.what;
        EXPECT_EQ(image.getPixels()[0], c.pixel) << c.what;
    }
}

TEST(ImageCoderTGA, DepthWithoutAPixelRuleThrowsAndLeavesTheImage)
{
    const std::string unsupported = "ImageCoder_TGA::decode; Only uncompressed 24-bit or grayscale supported (wrong "
                                    "version, save as uncompressed)";
    struct Case {
        int type, bits;
        bool toAlpha;
    };
    const Case cases[] = {{2, 15, false}, {2, 0, false}, {2, 64, false}, {3, 1, false}, {3, 12, true}, {3, 255, true}};
    Helper::ImageCoder_TGA coder;
    for (const Case& c : cases) {
        // The 3 x 2 image is prefilled with 0xAB. A decode that resized or wrote pixels before
        // throwing would show in the width or the last pixel checked below.
        Helper::Image32 image(3, 2);
        std::memset(image.getPixels(), 0xAB, 3 * 2 * 4);
        // Enough data for any depth up to 64 bits: the refusal is not a truncation.
        try {
            // The file claims 2 x 3, a size different from the image's 3 x 2, so any resize is
            // visible. 48 bytes are 6 pixels at 8 bytes each.
            coder.decode(image, makeTga(c.type, 2, 3, c.bits, std::vector<uint8_t>(48, 0x40)), c.toAlpha);
            ADD_FAILURE() << c.bits << " bits decoded";
        } catch (const Helper::Exception& e) {
            EXPECT_EQ(e.what(), unsupported) << c.bits;
        }
        EXPECT_EQ(image.getWidth(), 3) << c.bits;
        // Index 5 is the last pixel of the 3 x 2 image.
        EXPECT_EQ(image.getPixels()[5], 0xABABABABu) << c.bits;
    }
}

TEST(ImageCoderTGA, IdentificationFieldIsSkipped)
{
    Helper::ImageCoder_TGA coder;
    Helper::Image32 image;
    // Five id bytes precede the pixel. The pixel bytes 1, 2, 3 are read as blue, green, red.
    coder.decode(image, makeTga(2, 1, 1, 24, {1, 2, 3}, 5), false);
    EXPECT_EQ(image.getPixels()[0], 0xFF030201u);
}

TEST(ImageCoderTGA, RejectedTypesAndDepths)
{
    const std::string unsupported = "ImageCoder_TGA::decode; Only uncompressed 24-bit or grayscale supported (wrong "
                                    "version, save as uncompressed)";
    const std::string eightBit = "ImageCoder_TGA::decode; 8-bit only supported when grayscaled (change to 16- or "
                                 "24-bit mode)";
    const std::string notGrey = "ImageCoder_TGA::decode; Not an grayscale TGA when supposed to load to the alpha "
                                "channel (wrong version, save as grayscale))";
    // Types 10 and 1 get the general refusal, and type 2 at 8 bits gets its own message. With
    // toAlpha, types 2 and 11 both get the grayscale message, so for type 11 that check answers
    // before the general type refusal.
    EXPECT_EQ(decodeError(makeTga(10, 1, 1, 24, {0, 0, 0})), unsupported);
    EXPECT_EQ(decodeError(makeTga(1, 1, 1, 8, {0})), unsupported);
    EXPECT_EQ(decodeError(makeTga(2, 1, 1, 8, {0})), eightBit);
    EXPECT_EQ(decodeError(makeTga(2, 1, 1, 24, {0, 0, 0}), true), notGrey);
    EXPECT_EQ(decodeError(makeTga(11, 1, 1, 8, {0}), true), notGrey);
}

TEST(ImageCoderTGA, ShortBlobThrowsInsteadOfReadingPastIt)
{
    // Every prefix of a valid file (header, id field or pixels cut short) is refused.
    Helper::Blob full = makeTga(2, 3, 2, 24, std::vector<uint8_t>(18, 0x40), 4);
    Helper::ImageCoder_TGA coder;
    // The full file is 18 header bytes, 4 id bytes and 3 x 2 x 3 pixel bytes, 40 in all. Each
    // length from 0 to 39 must throw.
    for (int length = 0; length < full.getSize(); ++length) {
        // A heap copy of exactly length bytes, so a sanitizer sees any read past it.
        Helper::Blob cut(full.getBytes(), length);
        Helper::Image32 image;
        EXPECT_THROW(coder.decode(image, cut, false), Helper::Exception) << length << " bytes";
    }
    Helper::Image32 image;
    coder.decode(image, full, false);
    // (2, 1) is the last pixel decoded; its grey 0x40 bytes give 0xFF404040.
    EXPECT_EQ(pixelAt(image, 2, 1), 0xFF404040u);

    // A header promising 65535 x 65535 pixels on 18 bytes of data.
    EXPECT_NE(decodeError(makeTga(3, 0xFFFF, 0xFFFF, 8, {})).find("Truncated"), std::string::npos);
    // A depth without a pixel rule is refused before any allocation.
    EXPECT_NE(decodeError(makeTga(2, 0xFFFF, 0xFFFF, 15, {})).find("Only uncompressed"), std::string::npos);
}

TEST(ImageCoderTGA, PictureLargerThanTheShowCanDrawIsRefused)
{
    struct Case {
        int width, height;
        bool accepted;
    };
    // The limit is 16777216 = 4096 x 4096 pixels. 65535 x 256 = 16776960 fits, while 65535 x 257 =
    // 16842495 and 4097 x 4096 = 16781312 exceed it.
    for (const Case c : {Case{65535, 256, true}, Case{65535, 257, false}, Case{256, 65535, true},
                         Case{4096, 4096, true}, Case{4097, 4096, false}}) {
        const Helper::Blob blob =
            makeTga(3, c.width, c.height, 8, std::vector<uint8_t>(static_cast<size_t>(c.width) * c.height, 0x40));
        const std::string expected = c.accepted
                                         ? "(no error)"
                                         : "ImageCoder_TGA::decode; Picture too large (" + std::to_string(c.width) +
                                               "x" + std::to_string(c.height) + "), at most 16777216 pixels";
        EXPECT_EQ(decodeError(blob), expected);
    }
}

TEST(ImageCoderTGA, EncodeWritesHeaderAndBottomUpRows)
{
    Helper::Image32 image(2, 2);
    image.getPixels()[0] = 0x80102030u; // top left
    image.getPixels()[1] = 0x81405060u;
    image.getPixels()[2] = 0x82708090u; // bottom left
    image.getPixels()[3] = 0x83A0B0C0u;
    struct Case {
        bool keepAlpha, alphaOnly;
        int bits, type, descriptor;
        std::vector<uint8_t> data;
    };
    // Rows are written bottom-up, each pixel as B, G, R (and A at 32 bits). Pixel 2 (0x82708090)
    // opens the data as 0x90, 0x80, 0x70. The 32-bit descriptor is 8 and the alpha-only output is
    // one alpha byte per pixel at type 3.
    const Case cases[] = {
        {false, false, 24, 2, 0, {0x90, 0x80, 0x70, 0xC0, 0xB0, 0xA0, 0x30, 0x20, 0x10, 0x60, 0x50, 0x40}},
        {true,
         false,
         32,
         2,
         8,
         {0x90, 0x80, 0x70, 0x82, 0xC0, 0xB0, 0xA0, 0x83, 0x30, 0x20, 0x10, 0x80, 0x60, 0x50, 0x40, 0x81}},
        {false, true, 8, 3, 0, {0x82, 0x83, 0x80, 0x81}},
        {true, true, 8, 3, 0, {0x82, 0x83, 0x80, 0x81}}, // alphaOnly wins
    };
    Helper::ImageCoder_TGA coder;
    for (const Case& c : cases) {
        Helper::Blob blob;
        // The ".png" name does not change the bytes expected: the output is a TGA whatever the
        // name.
        coder.encode(blob, image, "ignored.png", Helper::EncodeOptions{0.5, c.keepAlpha, c.alphaOnly});
        ASSERT_EQ(blob.getSize(), static_cast<int32_t>(18 + c.data.size())) << c.bits;
        const uint8_t* b = blob.getBytes();
        std::vector<uint8_t> expectedHeader(18, 0);
        expectedHeader[2] = static_cast<uint8_t>(c.type);
        expectedHeader[12] = 2;
        expectedHeader[14] = 2;
        expectedHeader[16] = static_cast<uint8_t>(c.bits);
        expectedHeader[17] = static_cast<uint8_t>(c.descriptor);
        EXPECT_EQ(std::vector<uint8_t>(b, b + 18), expectedHeader) << c.bits;
        EXPECT_EQ(std::vector<uint8_t>(b + 18, b + blob.getSize()), c.data) << c.bits;
    }
}

TEST(ImageCoderTGA, EncodeDecodeRoundTrip)
{
    Helper::Image32 image(5, 3);
    for (int i = 0; i < 15; ++i)
        image.getPixels()[i] = 0x01000000u * static_cast<uint32_t>(i * 17) + 0x00010203u * static_cast<uint32_t>(i);
    Helper::ImageCoder_TGA coder;
    Helper::Blob blob;
    coder.encode(blob, image, "", Helper::EncodeOptions{0.75, true, false});
    Helper::Image32 decoded;
    coder.decode(decoded, blob, false);
    EXPECT_TRUE(samePixels(decoded, image, "tga_roundtrip32"));

    // The alpha-only file decoded with toAlpha keeps each alpha and sets the colour to white.
    coder.encode(blob, image, "", Helper::EncodeOptions{0.75, false, true});
    coder.decode(decoded, blob, true);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(decoded.getPixels()[i], (image.getPixels()[i] & 0xFF000000u) | 0x00FFFFFFu) << i;
}

TEST(ImageCoderTGA, EncodeRefusesEmptyAndOversizedImages)
{
    Helper::ImageCoder_TGA coder;
    Helper::Blob blob;
    Helper::Image32 empty;
    try {
        coder.encode(blob, empty, "", Helper::EncodeOptions{});
        FAIL();
    } catch (const Helper::Exception& e) {
        EXPECT_STREQ(e.what(), "ImageCoder_TGA::encode; Image is empty");
    }
    // 65536 columns do not fit the 16-bit width field.
    Helper::Image32 wide(65536, 1);
    // 65536 is one more than the largest width the 16-bit header field holds.
    EXPECT_THROW(coder.encode(blob, wide, "", Helper::EncodeOptions{}), Helper::Exception);
}

TEST(ImageCoderTGA, Fixtures)
{
    Helper::ImageCoder_TGA tga;
    Helper::ImageCoder_PNG png;
    // Every fixture is decoded without toAlpha.
    auto decodeTga = [&](const char* name, Helper::Image32& image) { tga.decode(image, loadFixture(name), false); };

    // Each raw TGA decodes to the pixels of the PNG made from the same picture.
    for (const char* stem : {"tga/200x32_l", "tga/200x32_rgb", "tga/200x32_rgba"}) {
        Helper::Image32 fromTga, fromPng;
        decodeTga((std::string(stem) + "_bl_raw.tga").c_str(), fromTga);
        png.decode(fromPng, loadFixture(std::string(stem) + ".png"), false);
        EXPECT_TRUE(samePixels(fromTga, fromPng, stem));
    }
    // Rows are bottom-up whatever the descriptor says: a top-left file comes out mirrored.
    for (const char* stem : {"tga/200x32_l", "tga/200x32_rgba"}) {
        Helper::Image32 bottomUp, topDown, mirrored(200, 32);
        decodeTga((std::string(stem) + "_bl_raw.tga").c_str(), bottomUp);
        decodeTga((std::string(stem) + "_tl_raw.tga").c_str(), topDown);
        for (int y = 0; y < 32; ++y)
            std::memcpy(mirrored.getPixels() + y * 200, bottomUp.getPixels() + (31 - y) * 200, 200 * 4);
        EXPECT_TRUE(samePixels(topDown, mirrored, std::string(stem) + "_mirror"));
    }
    // The attribute bit of 16-bit pixels is ignored.
    Helper::Image32 attrib, noAttrib;
    decodeTga("tga/b5-attrib.tga", attrib);
    decodeTga("tga/b5-noattrib.tga", noAttrib);
    EXPECT_TRUE(samePixels(attrib, noAttrib, "b5"));

    const std::string unsupported = "ImageCoder_TGA::decode; Only uncompressed";
    for (const char* name : {"tga/200x32_l_bl_rle.tga", "tga/200x32_rgb_bl_rle.tga", "tga/200x32_p_bl_raw.tga"})
        EXPECT_EQ(decodeError(loadFixture(name)).rfind(unsupported, 0), 0u) << name;
    EXPECT_NE(decodeError(loadFixture("tga/truncated_200x32_rgb_bl_raw.tga")).find("Truncated"), std::string::npos);
}
