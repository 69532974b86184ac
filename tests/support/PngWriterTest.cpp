/*
 * Checks that writePng output decodes through the PNG coder back to the same pixels, with alpha
 * kept or dropped, and that an image with no pixels is refused with an exception.
 */
#include <gtest/gtest.h>

#include "support/Exception.h"
#include "support/Image32.h"
#include "support/ImageCoder_PNG.h"
#include "support/PngWriter.h"
#include "tests/support/ImageCoderTestSupport.h"

using ImageCoderTestSupport::samePixels;

TEST(PngWriter, RoundTripsEveryByteWithAndWithoutAlpha)
{
    Helper::Image32 image(7, 5);
    for (int i = 0; i < 35; ++i)
        image.getPixels()[i] = 0x9E3779B9u * static_cast<uint32_t>(i + 1);
    Helper::ImageCoder_PNG coder;

    Helper::Image32 decoded;
    coder.decode(decoded, Helper::writePng(image, true), false);
    EXPECT_TRUE(samePixels(decoded, image, "pngwriter_rgba"));

    Helper::Image32 opaque(7, 5);
    for (int i = 0; i < 35; ++i)
        opaque.getPixels()[i] = image.getPixels()[i] | 0xFF000000u;
    Helper::Blob rgb = Helper::writePng(image, false);
    // Offset 25 is the colour type byte of the IHDR chunk that follows the 8-byte signature; 2
    // means truecolour without alpha.
    EXPECT_EQ(rgb.getBytes()[25], 2) << "RGB colour type";
    coder.decode(decoded, rgb, false);
    EXPECT_TRUE(samePixels(decoded, opaque, "pngwriter_rgb"));
}

TEST(PngWriter, EmptyImageThrows)
{
    Helper::Image32 empty;
    EXPECT_THROW(Helper::writePng(empty), Helper::Exception);
}
