/*
 * Tests extension matching, the coder ImageTool picks for a file name, its error for a name no
 * coder takes, decoding through the picked coder, and which names each coder says it can encode or
 * decode.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/Exception.h"
#include "support/Image32.h"
#include "support/ImageCoder_JPG.h"
#include "support/ImageCoder_PNG.h"
#include "support/ImageCoder_TGA.h"
#include "support/ImageTool.h"

using Helper::ImageCoder;
using Helper::ImageTool;

TEST(ImageCoderExtension, MatchesOnlyWholeExtensionWithoutCase)
{
    struct Case {
        const char* name;
        const char* extension;
        bool matches;
    };
    // The match ignores case and needs the extension at the very end, either as the whole name or
    // after a dot. "archive.jpeg" therefore fails for "jpg", and "dir.png/file" fails because the
    // extension is not at the end.
    const Case cases[] = {
        {"system/font.tga", "tga", true},
        {"BACKGROUND.JPG", "jpg", true},
        {"foo.Png", "png", true},
        {"png", "png", true}, // exactly the extension
        {"archive.jpeg", "jpg", false},
        {"archive.jpeg", "jpeg", true},
        {"xpng", "png", false}, // no dot before the extension
        {"pn", "png", false},   // shorter than the extension
        {"", "png", false},
        {"dir.png/file", "png", false},
        {".tga", "tga", true},
        {"a.tgA", "tga", true},
        {"a.tg", "tga", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImageCoder::matchesExtension(c.name, c.extension), c.matches) << c.name << " / " << c.extension;
}

TEST(ImageTool, ChoosesCodersInRegistrationOrder)
{
    ImageTool tool;
    // An empty name reaches the TGA coder, and ".jpeg" reaches none of the coders.
    EXPECT_NE(dynamic_cast<Helper::ImageCoder_TGA*>(tool.findDecoder("")), nullptr) << "empty name selects TGA";
    EXPECT_NE(dynamic_cast<Helper::ImageCoder_TGA*>(tool.findDecoder("system/font.tga")), nullptr);
    EXPECT_NE(dynamic_cast<Helper::ImageCoder_JPG*>(tool.findDecoder("BACKGROUND.JPG")), nullptr);
    EXPECT_NE(dynamic_cast<Helper::ImageCoder_PNG*>(tool.findDecoder("foo.Png")), nullptr);
    EXPECT_EQ(tool.findDecoder("archive.jpeg"), nullptr);
    EXPECT_EQ(tool.findDecoder("foo.bmp"), nullptr);
}

TEST(ImageTool, UnknownExtensionThrowsNamingTheFile)
{
    ImageTool tool;
    Helper::Image32 image;
    // Two bytes are enough: the name is refused before any content is read.
    const char bytes[] = "BM";
    Helper::Blob blob(bytes, 2);
    try {
        tool.decode(image, blob, "foo.bmp");
        FAIL() << "no decoder expected";
    } catch (const Helper::Exception& e) {
        EXPECT_STREQ(e.what(), "ImageTool::decode(Blob); Could not find a decoder for 'foo.bmp'");
    }
    // A name is never taken as a format string.
    try {
        // The percent signs come back verbatim in the message.
        tool.decode(image, blob, "%s%n.gif");
        FAIL() << "no decoder expected";
    } catch (const Helper::Exception& e) {
        EXPECT_STREQ(e.what(), "ImageTool::decode(Blob); Could not find a decoder for '%s%n.gif'");
    }
}

TEST(ImageTool, DecodesThroughTheChosenCoder)
{
    // A 1 x 1 24-bit TGA: the empty name and ".tga" both reach the TGA decoder.
    uint8_t tga[18 + 3] = {};
    tga[2] = 2;
    tga[12] = 1;
    tga[14] = 1;
    tga[16] = 24;
    // Pixel bytes are blue, green, red, so the decoded pixel is 0xFF302010.
    tga[18] = 0x10;
    tga[19] = 0x20;
    tga[20] = 0x30;
    Helper::Blob blob(tga, sizeof tga);
    ImageTool tool;
    for (const char* name : {"", "pixel.TGA"}) {
        Helper::Image32 image;
        tool.decode(image, blob, name);
        ASSERT_EQ(image.getWidth(), 1) << name;
        EXPECT_EQ(image.getPixels()[0], 0xFF302010u) << name;
    }
}

TEST(ImageCoderCapabilities, EncodeAndDecodeNames)
{
    Helper::ImageCoder_TGA tga;
    Helper::ImageCoder_JPG jpg;
    Helper::ImageCoder_PNG png;
    // TGA and JPG accept the empty name both ways. PNG decodes, including for the empty name, but
    // encodes for no name.
    EXPECT_TRUE(tga.canEncode("") && tga.canDecode("") && tga.canEncode("a.tga") && tga.canDecode("A.TGA"));
    EXPECT_TRUE(jpg.canEncode("") && jpg.canDecode("") && jpg.canEncode("a.jpg") && jpg.canDecode("A.JPG"));
    EXPECT_FALSE(tga.canDecode("a.png") || jpg.canDecode("a.jpeg") || png.canDecode("a.tga"));
    EXPECT_TRUE(png.canDecode("") && png.canDecode("x.PNG"));
    EXPECT_FALSE(png.canEncode("") || png.canEncode("x.png"));

    // The PNG coder does not write: the Blob keeps its bytes.
    Helper::Image32 image(2, 2);
    Helper::Blob blob("abc", 3);
    // The encode call returns without throwing, and the Blob still holds "abc".
    png.encode(blob, image, "x.png", Helper::EncodeOptions{});
    ASSERT_EQ(blob.getSize(), 3);
    EXPECT_EQ(std::memcmp(blob.getBytes(), "abc", 3), 0);
}
