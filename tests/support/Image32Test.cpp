/*
 * Checks Image32, a buffer of 32-bit pixels. Width, height, pitch (width × 4 bytes) and a bounding
 * rect must follow every construction and resize. A resize to the same pixel count keeps the block
 * and its bytes. Sizes that cannot be allocated throw and leave the image empty, and release or a
 * zero size leaves every field at zero.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "support/Exception.h"
#include "support/Image32.h"

using Helper::Image32;

TEST(Image32, NewImageHasSizePitchAndRect)
{
    Image32 image(512, 384);
    EXPECT_EQ(image.getWidth(), 512);
    EXPECT_EQ(image.getHeight(), 384);
    // Pitch is bytes per row: 512 pixels × 4 bytes = 2048.
    EXPECT_EQ(image.getPitch(), 2048);
    EXPECT_EQ(*image.getRect(), (Helper::Rect{0, 0, 512, 384}));
    EXPECT_NE(image.getPixels(), nullptr);
}

TEST(Image32, ResizeToSamePixelCountKeepsBlockAndBytes)
{
    Image32 image(256, 128);
    std::memset(image.getPixels(), 0x5A, 256 * 128 * 4);
    const uint32_t* before = image.getPixels();
    // 256×128 and 128×256 are both 32768 pixels, so the same block is reused and the 0x5A fill
    // survives up to the last pixel.
    image.resize(128, 256);
    EXPECT_EQ(image.getPixels(), before);
    EXPECT_EQ(image.getPixels()[128 * 256 - 1], 0x5A5A5A5Au);
    EXPECT_EQ(*image.getRect(), (Helper::Rect{0, 0, 128, 256}));
    image.resize(200, 100);
    EXPECT_EQ(image.getWidth(), 200);
    // A different pixel count still updates pitch: 200 × 4 = 800.
    EXPECT_EQ(image.getPitch(), 800);
}

TEST(Image32, EmptyAndReleasedImagesAreAllZero)
{
    Image32 image;
    image.resize(0, 0);
    EXPECT_EQ(image.getPixels(), nullptr);
    image.resize(3, 2);
    image.release();
    EXPECT_EQ(image.getWidth(), 0);
    EXPECT_EQ(image.getHeight(), 0);
    EXPECT_EQ(image.getPitch(), 0);
    EXPECT_EQ(*image.getRect(), Helper::Rect{});
    // A second release on an already empty image must do nothing and must not fail.
    image.release();
}

TEST(Image32, UnallocatableSizeThrowsAndLeavesImageEmpty)
{
    struct Case {
        int width, height;
        const char* message;
    };
    // Negative sizes and a product that overflows are all refused; the message names the previous
    // size, 512x384, and the requested one.
    const Case cases[] = {
        {-1, 10, "Out of memory (512x384->-1x10)"},
        {10, -5, "Out of memory (512x384->10x-5)"},
        {0x7FFFFFFF, 0x7FFFFFFF, "Out of memory (512x384->2147483647x2147483647)"},
    };
    for (const Case& c : cases) {
        Image32 image(512, 384);
        try {
            image.resize(c.width, c.height);
            ADD_FAILURE() << c.message;
        } catch (const Helper::Exception& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        // After the throw the old 512x384 pixels are gone too: the image is left empty, not as it
        // was.
        EXPECT_EQ(image.getPixels(), nullptr);
        EXPECT_EQ(image.getWidth(), 0);
        EXPECT_EQ(*image.getRect(), Helper::Rect{});
    }
}

TEST(Image32, PixelByteOrderIsBlueGreenRedAlpha)
{
    Image32 image(1, 1);
    // The test expects the low byte first in memory: blue 0x00 at byte 0, red 0xFF at byte 2 and
    // alpha 0x80 at byte 3.
    image.getPixels()[0] = 0x80FF0000u;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(image.getPixels());
    EXPECT_EQ(bytes[0], 0x00);
    EXPECT_EQ(bytes[2], 0xFF);
    EXPECT_EQ(bytes[3], 0x80);
}

TEST(Image32, FailedResizeLeavesAnImageThatCanBeResizedAgain)
{
    Image32 image(16, 16);
    // After a failed resize the image must still accept a normal resize, with pitch 3 × 4 = 12.
    EXPECT_THROW(image.resize(0x7FFFFFFF, 0x7FFFFFFF), Helper::Exception);
    image.resize(3, 5);
    ASSERT_NE(image.getPixels(), nullptr);
    EXPECT_EQ(*image.getRect(), (Helper::Rect{0, 0, 3, 5}));
    EXPECT_EQ(image.getPitch(), 12);
}

TEST(Image32, ZeroSizedImagesAllocateNothing)
{
    Image32 image(0, 0);
    EXPECT_EQ(image.getPixels(), nullptr);
    EXPECT_EQ(*image.getRect(), Helper::Rect{});
    // Same pixel count as the empty image: nothing is allocated, only the sizes are stored.
    image.resize(0, 7);
    EXPECT_EQ(image.getPixels(), nullptr);
    EXPECT_EQ(*image.getRect(), (Helper::Rect{0, 0, 0, 7}));
}
