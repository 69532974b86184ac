#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <sstream>
#include <string>
#include <vector>

#include "support/BlitterMMX.h"
#include "support/Exception.h"
#include "support/Image32.h"
#include "tests/support/BlitterTestSupport.h"

using Helper::Blitter;
using Helper::BlitterMMX;
using Helper::Image;
using Helper::Image32;
using Helper::Rect;
using namespace Helper; // BLIT_..., SCALE_...

namespace {

constexpr uint32_t BACKGROUND = 0x11223344u;

// A source whose pixels name their own positions.
PaddedImage markedSource(int width, int height)
{
    PaddedImage image(width, height, 5);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.at(x, y) = marker(x, y);
    return image;
}

// Checks that dst holds the source pixels from (sx, sy) on exactly the block `drawn`, the
// background everywhere else, and nothing in the row padding. Reports the first wrong pixel.
::testing::AssertionResult drawnExactly(const PaddedImage& dst, const Rect& drawn, int sx, int sy)
{
    for (int y = 0; y < dst.getHeight(); ++y)
        for (int x = 0; x < dst.getWidth(); ++x) {
            bool inside = x >= drawn.x && x < drawn.x + drawn.width && y >= drawn.y && y < drawn.y + drawn.height;
            uint32_t expected = inside ? marker(sx + x - drawn.x, sy + y - drawn.y) : BACKGROUND;
            if (dst.at(x, y) != expected) {
                std::ostringstream out;
                out << "pixel (" << x << ", " << y << ") is " << std::hex << dst.at(x, y) << ", expected " << expected;
                return ::testing::AssertionFailure() << out.str();
            }
        }
    if (!dst.paddingIntact())
        return ::testing::AssertionFailure() << "wrote into the row padding";
    return ::testing::AssertionSuccess();
}

const Rect NOTHING{0, 0, 0, 0};

} // namespace

TEST(Blitter, SettingsStartAsSourceAlphaBilinearAndIgnoreUnknownScaleModes)
{
    BlitterMMX blitter;
    EXPECT_EQ(blitter.getScaleMode(), SCALE_BILINEAR);
    EXPECT_TRUE(blitter.getFromSource());
    EXPECT_EQ(blitter.getAlpha(), 255);
    blitter.setScaleMode(SCALE_NEAREST);
    blitter.setScaleMode(5);
    blitter.setScaleMode(0);
    EXPECT_EQ(blitter.getScaleMode(), SCALE_NEAREST);
    blitter.setAlpha(false, 77);
    EXPECT_FALSE(blitter.getFromSource());
    EXPECT_EQ(blitter.getAlpha(), 77);
    Blitter portable;
    EXPECT_EQ(portable.getScaleMode(), SCALE_BILINEAR);
    EXPECT_TRUE(portable.getFromSource());
    EXPECT_EQ(portable.getAlpha(), 255);
}

TEST(Blitter, BlitClipsAtEveryEdge)
{
    struct Case {
        Rect srcRect;
        int x, y;
        Rect drawn;
        int sx, sy;
    };
    const Case cases[] = {
        {{0, 0, 64, 64}, -10, -20, {0, 0, 54, 44}, 10, 20},
        {{0, 0, 64, 64}, 500, 380, {500, 380, 12, 4}, 0, 0},
        {{0, 0, 64, 64}, 10, 10, {10, 10, 64, 64}, 0, 0},
        {{0, 0, 64, 64}, 448, 320, {448, 320, 64, 64}, 0, 0},
        {{0, 0, 64, 64}, 512, 0, NOTHING, 0, 0},
        {{0, 0, 64, 64}, -64, 0, NOTHING, 0, 0},
        {{0, 0, 64, 64}, 0, 384, NOTHING, 0, 0},
        {{0, 0, 64, 64}, 0, -64, NOTHING, 0, 0},
        {{0, 0, 64, 64}, INT_MAX - 10, 0, NOTHING, 0, 0},
        {{0, 0, 64, 64}, INT_MIN + 10, 0, NOTHING, 0, 0},
        {{8, 4, 16, 8}, -3, -2, {0, 0, 13, 6}, 11, 6},
        {{8, 4, 1, 1}, 511, 383, {511, 383, 1, 1}, 8, 4},
        {{8, 4, 0, 5}, 0, 0, NOTHING, 0, 0},
        {{8, 4, -5, 5}, 10, 0, NOTHING, 0, 0},
        // A source rectangle reaching outside the source is cut to it, not read past its pixels.
        {{50, 50, 32, 32}, 0, 0, {0, 0, 14, 14}, 50, 50},
        {{-5, -6, 10, 10}, 100, 100, {105, 106, 5, 4}, 0, 0},
    };
    const PaddedImage src = markedSource(64, 64);
    BlitterMMX blitter;
    for (const Case& c : cases)
        for (int mode : {int(BLIT_COPY), BLIT_COPY | BLIT_NOCLIP}) {
            PaddedImage dst(512, 384);
            dst.fill(BACKGROUND);
            blitter.blit(src, c.srcRect, dst, c.x, c.y, mode);
            EXPECT_TRUE(drawnExactly(dst, c.drawn, c.sx, c.sy)) << "at " << c.x << ", " << c.y << " mode " << mode;
        }
}

TEST(Blitter, BlitClippedClipsToTheClipRectangle)
{
    struct Case {
        Rect srcRect;
        Rect clip;
        int x, y;
        int mode;
        Rect drawn;
        int sx, sy;
    };
    const Rect clip{100, 100, 50, 50};
    const Case cases[] = {
        {{0, 0, 64, 64}, clip, 80, 130, BLIT_COPY, {100, 130, 44, 20}, 20, 0},
        {{0, 0, 64, 64}, clip, 110, 110, BLIT_COPY, {110, 110, 40, 40}, 0, 0},
        {{0, 0, 64, 64}, clip, 36, 36, BLIT_COPY, NOTHING, 0, 0},
        {{0, 0, 64, 64}, clip, 150, 100, BLIT_COPY, NOTHING, 0, 0},
        {{0, 0, 64, 64}, clip, 100, 150, BLIT_COPY, NOTHING, 0, 0},
        {{0, 0, 64, 64}, {100, 100, 0, 50}, 100, 100, BLIT_COPY, NOTHING, 0, 0},
        {{0, 0, 64, 64}, {100, 100, 50, -1}, 100, 100, BLIT_COPY, NOTHING, 0, 0},
        {{0, 0, 0, 64}, clip, 100, 100, BLIT_COPY, NOTHING, 0, 0},
        {{4, 8, 20, 20}, clip, 90, 95, BLIT_COPY, {100, 100, 10, 15}, 14, 13},
        // BLIT_NOCLIP is no mode here, nor is anything past BLIT_ADD_KEYED.
        {{0, 0, 64, 64}, clip, 100, 100, BLIT_COPY | BLIT_NOCLIP, NOTHING, 0, 0},
        {{0, 0, 64, 64}, clip, 100, 100, 7, NOTHING, 0, 0},
        {{0, 0, 64, 64}, clip, 100, 100, -1, NOTHING, 0, 0},
        // The clip rectangle is trusted no further than the destination's bounds.
        {{0, 0, 64, 64}, {-10, -10, 1000, 1000}, 480, 370, BLIT_COPY, {480, 370, 32, 14}, 0, 0},
        {{0, 0, 64, 64}, {-10, -10, 1000, 1000}, -5, -7, BLIT_COPY, {0, 0, 59, 57}, 5, 7},
    };
    const PaddedImage src = markedSource(64, 64);
    BlitterMMX blitter;
    for (const Case& c : cases) {
        PaddedImage dst(512, 384);
        dst.fill(BACKGROUND);
        blitter.blitClipped(src, c.srcRect, dst, c.clip, c.x, c.y, c.mode);
        EXPECT_TRUE(drawnExactly(dst, c.drawn, c.sx, c.sy)) << "at " << c.x << ", " << c.y << " mode " << c.mode;
    }
}

// Each mode reaches its routine, with fromSource choosing between source and constant alpha.
// s = 0x80402010 over d = 0x10204080, worked by hand.
TEST(Blitter, ModesSelectTheirRoutines)
{
    struct Case {
        int mode;
        bool fromSource;
        uint32_t expected;
        uint32_t expectedClipped;
    };
    const Case cases[] = {
        {BLIT_COPY, true, 0x80402010u, 0x80402010u},
        {BLIT_BLEND, true, 0x48303048u, 0x48303048u},
        {BLIT_BLEND, false, 0x3C2D3354u, 0x3C2D3354u},
        {BLIT_ADD, true, 0x90606090u, 0x90606090u},
        {BLIT_ADD, false, 0x90606090u, 0x90606090u},
        {BLIT_ADD_ALPHA, true, 0x50405088u, 0x50405088u},
        {BLIT_ADD_ALPHA, false, 0x42394C86u, 0x42394C86u},
        {BLIT_COPY_KEYED, true, 0x80402010u, 0x80402010u},
        {BLIT_BLEND_KEYED, true, 0x002F2F47u, 0x002F2F47u},
        {BLIT_BLEND_KEYED, false, 0x002C3353u, 0x002C3353u},
        {BLIT_ADD_KEYED, true, 0x90606090u, 0x90606090u},
        {BLIT_BLEND | BLIT_NOCLIP, true, 0x48303048u, 0x10204080u},
        {7, true, 0x10204080u, 0x10204080u},
        {16 | BLIT_COPY, true, 0x10204080u, 0x10204080u},
        {-1, true, 0x10204080u, 0x10204080u},
    };
    for (bool accelerated : {false, true}) {
        BlitterMMX blitter(accelerated);
        Image32 src(1, 1);
        src.getPixels()[0] = 0x80402010u;
        for (const Case& c : cases) {
            blitter.setAlpha(c.fromSource, 100);
            Image32 dst(1, 1);
            dst.getPixels()[0] = 0x10204080u;
            blitter.blit(src, *src.getRect(), dst, 0, 0, c.mode);
            EXPECT_EQ(dst.getPixels()[0], c.expected) << "blit mode " << c.mode << " fromSource " << c.fromSource;
            dst.getPixels()[0] = 0x10204080u;
            blitter.stretchBlit(src, *src.getRect(), dst, *dst.getRect(), c.mode);
            EXPECT_EQ(dst.getPixels()[0], c.expected) << "stretchBlit mode " << c.mode;
            dst.getPixels()[0] = 0x10204080u;
            blitter.blitClipped(src, *src.getRect(), dst, *dst.getRect(), 0, 0, c.mode);
            EXPECT_EQ(dst.getPixels()[0], c.expectedClipped) << "blitClipped mode " << c.mode;
        }
    }
}

TEST(Blitter, CopyNeedsEqualSizesAndStepsEachPitch)
{
    const PaddedImage src = markedSource(7, 5);
    BlitterMMX blitter;
    Image32 same(7, 5);
    blitter.copy(src, same);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            ASSERT_EQ(same.getPixels()[y * 7 + x], marker(x, y));
    for (auto [w, h] : {std::pair{5, 7}, {7, 4}, {8, 5}}) {
        PaddedImage other(w, h);
        other.fill(BACKGROUND);
        blitter.copy(src, other);
        EXPECT_TRUE(drawnExactly(other, NOTHING, 0, 0)) << w << "x" << h;
    }
}

TEST(Blitter, ClearZeroesTheRectangleWithOrWithoutAlpha)
{
    struct Case {
        Rect rect;
        bool keepAlpha;
        Rect cleared;
    };
    const Case cases[] = {
        {{2, 1, 3, 2}, false, {2, 1, 3, 2}},
        {{2, 1, 3, 2}, true, {2, 1, 3, 2}},
        {{0, 0, 9, 6}, false, {0, 0, 9, 6}},
        {{8, 5, 1, 1}, true, {8, 5, 1, 1}},
        {{3, 3, 0, 2}, false, NOTHING},
        // Rectangles reaching outside are cut to the image rather than writing past it.
        {{-2, 4, 20, 20}, false, {0, 4, 9, 2}},
        {{9, 0, 1, 1}, false, NOTHING},
    };
    BlitterMMX blitter;
    for (const Case& c : cases) {
        PaddedImage image(9, 6);
        image.fill(0xC0A0B0D0u);
        blitter.clear(image, c.rect, c.keepAlpha);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 9; ++x) {
                const Rect& r = c.cleared;
                bool inside = x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
                uint32_t expected = inside ? (c.keepAlpha ? 0xC0000000u : 0u) : 0xC0A0B0D0u;
                ASSERT_EQ(image.at(x, y), expected) << x << "," << y;
            }
        EXPECT_TRUE(image.paddingIntact());
    }
}

TEST(Blitter, StretchBlitOfEqualSizeCopiesFromAnySourceRow)
{
    const PaddedImage src = markedSource(8, 8);
    BlitterMMX blitter; // bilinear: an equal size must not go through the scaler
    struct Case {
        Rect srcRect, dstRect, drawn;
        int sx, sy;
    };
    const Case cases[] = {
        {{2, 3, 4, 4}, {10, 10, 4, 4}, {10, 10, 4, 4}, 2, 3},
        {{2, 3, 4, 4}, {-1, -2, 4, 4}, {0, 0, 3, 2}, 3, 5},
        {{0, 0, 8, 8}, {28, 14, 8, 8}, {28, 14, 4, 2}, 0, 0},
        // Outside the source there are no pixels to scale: nothing is drawn.
        {{4, 4, 8, 8}, {0, 0, 8, 8}, NOTHING, 0, 0},
    };
    for (const Case& c : cases) {
        PaddedImage dst(32, 16);
        dst.fill(BACKGROUND);
        blitter.stretchBlit(src, c.srcRect, dst, c.dstRect, BLIT_COPY);
        EXPECT_TRUE(drawnExactly(dst, c.drawn, c.sx, c.sy)) << c.dstRect.x << "," << c.dstRect.y;
    }
}

TEST(Blitter, StretchBlitNearestRepeatsAndSkipsPixels)
{
    BlitterMMX blitter;
    blitter.setScaleMode(SCALE_NEAREST);
    const PaddedImage src = markedSource(10, 2);
    struct Case {
        Rect srcRect, dstRect;
        std::vector<std::vector<uint32_t>> expected;
    };
    const uint32_t a = marker(0, 0), b = marker(1, 0), c = marker(0, 1), d = marker(1, 1);
    const Case cases[] = {
        {{0, 0, 2, 2}, {0, 0, 4, 4}, {{a, a, b, b}, {a, a, b, b}, {c, c, d, d}, {c, c, d, d}}},
        // Clipped on the top-left: the source start moves by what was cut off.
        {{0, 0, 2, 2}, {-1, -3, 4, 4}, {{c, d, d}}},
        {{0, 0, 10, 1}, {0, 0, 3, 1}, {{marker(0, 0), marker(3, 0), marker(6, 0)}}},
        {{0, 0, 10, 2}, {0, 0, 3, 1}, {{marker(0, 0), marker(3, 0), marker(6, 0)}}},
        {{1, 1, 2, 1},
         {0, 0, 3, 2},
         {{marker(1, 1), marker(1, 1), marker(2, 1)}, {marker(1, 1), marker(1, 1), marker(2, 1)}}},
    };
    for (const Case& k : cases) {
        PaddedImage dst(6, 5);
        dst.fill(BACKGROUND);
        blitter.stretchBlit(src, k.srcRect, dst, k.dstRect, BLIT_COPY);
        int drawnHeight = static_cast<int>(k.expected.size());
        int drawnWidth = static_cast<int>(k.expected[0].size());
        int x0 = std::max(k.dstRect.x, 0);
        int y0 = std::max(k.dstRect.y, 0);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x) {
                bool inside = x >= x0 && x < x0 + drawnWidth && y >= y0 && y < y0 + drawnHeight;
                uint32_t expected = inside ? k.expected[y - y0][x - x0] : BACKGROUND;
                EXPECT_EQ(dst.at(x, y), expected) << "dstRect x " << k.dstRect.x << " at " << x << "," << y;
            }
        EXPECT_TRUE(dst.paddingIntact());
    }
}

// Worked by hand: 0x00000000 next to 0x00FF8040, scaled to four pixels across and down.
// The weights sum to 255, so even a full weight loses a little, and the passes do not commute.
TEST(Blitter, StretchBlitBilinearWeighsWith255)
{
    BlitterMMX blitter;
    const uint32_t across[] = {0x00000000u, 0x007E3F1Fu, 0x00FD7E3Eu, 0x00FC7E3Eu};
    const uint32_t down[] = {0x00000000u, 0x007F3F1Fu, 0x00FD7E3Eu, 0x00FD7E3Eu};
    {
        Image32 src(2, 1);
        src.getPixels()[0] = 0x00000000u;
        src.getPixels()[1] = 0x00FF8040u;
        PaddedImage dst(4, 1);
        blitter.stretchBlit(src, *src.getRect(), dst, *dst.getRect(), BLIT_COPY);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(dst.at(i, 0), across[i]) << "across " << i;
    }
    {
        Image32 src(1, 2);
        src.getPixels()[0] = 0x00000000u;
        src.getPixels()[1] = 0x00FF8040u;
        PaddedImage dst(1, 4);
        blitter.stretchBlit(src, *src.getRect(), dst, *dst.getRect(), BLIT_COPY);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(dst.at(0, i), down[i]) << "down " << i;
    }
    {
        // A uniform white area at weight 0 comes out as 253.
        Image32 src(2, 2);
        for (int i = 0; i < 4; ++i)
            src.getPixels()[i] = 0xFFFFFFFFu;
        Image32 dst(1, 1);
        blitter.stretchBlit(src, *src.getRect(), dst, *dst.getRect(), BLIT_COPY);
        EXPECT_EQ(dst.getPixels()[0], 0xFDFDFDFDu);
    }
}

// A neighbour outside srcRect is read from the image; only beyond the image's edge does the
// nearest pixel inside it stand in. Source black, black, white, along a row or down a column,
// two of its pixels scaled to four: the last two samples sit on the second pixel of srcRect.
// Across, a weight of 128 gives 127 and the vertical pass at weight 0 takes it to 126; down,
// the horizontal pass at weight 0 first takes white to 254 (the passes do not commute).
TEST(Blitter, BilinearNeighboursComeFromTheImageNotTheSourceRectangle)
{
    struct Case {
        bool across;
        int first; // srcRect starts at this pixel
        uint32_t expected[4];
    };
    const Case cases[] = {
        // Half-way between black and the white just outside srcRect.
        {true, 0, {0x00000000u, 0x00000000u, 0x00000000u, 0x7E7E7E7Eu}},
        {false, 0, {0x00000000u, 0x00000000u, 0x00000000u, 0x7F7F7F7Fu}},
        // White is the image's last pixel: its missing neighbour is white itself.
        {true, 1, {0x00000000u, 0x7E7E7E7Eu, 0xFDFDFDFDu, 0xFCFCFCFCu}},
        {false, 1, {0x00000000u, 0x7F7F7F7Fu, 0xFDFDFDFDu, 0xFDFDFDFDu}},
    };
    BlitterMMX blitter;
    for (const Case& c : cases) {
        Image32 src(c.across ? 3 : 1, c.across ? 1 : 3);
        src.getPixels()[0] = src.getPixels()[1] = 0u;
        src.getPixels()[2] = 0xFFFFFFFFu;
        Image32 dst(c.across ? 4 : 1, c.across ? 1 : 4);
        const Rect srcRect = c.across ? Rect{c.first, 0, 2, 1} : Rect{0, c.first, 1, 2};
        blitter.stretchBlit(src, srcRect, dst, *dst.getRect(), BLIT_COPY);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(dst.getPixels()[i], c.expected[i])
                << (c.across ? "across" : "down") << " from " << c.first << ", pixel " << i;
    }
}

TEST(Blitter, DegenerateStretchRectanglesDrawNothing)
{
    const PaddedImage src = markedSource(4, 4);
    BlitterMMX blitter;
    const Rect dstRects[] = {
        {0, 0, 0, 4},  {0, 0, 4, 0},  {0, 0, -3, -3}, {0, 0, -4, -4},         {16, 0, 8, 8},
        {0, 16, 8, 8}, {-8, 0, 8, 8}, {0, -8, 8, 8},  {INT_MAX - 2, 0, 8, 8}, {INT_MIN + 1, 0, 8, 8},
    };
    const Rect srcRects[] = {{0, 0, 4, 4}, {0, 0, 0, 0}, {0, 0, -4, -4}, {3, 3, 2, 2}, {-1, 0, 2, 2}};
    for (int mode : {SCALE_NEAREST, SCALE_BILINEAR})
        for (const Rect& srcRect : srcRects)
            for (const Rect& dstRect : dstRects) {
                blitter.setScaleMode(mode);
                PaddedImage dst(16, 16);
                dst.fill(BACKGROUND);
                blitter.stretchBlit(src, srcRect, dst, dstRect, BLIT_COPY);
                EXPECT_TRUE(drawnExactly(dst, NOTHING, 0, 0))
                    << "src " << srcRect.x << "," << srcRect.width << " dst " << dstRect.x << "," << dstRect.y << ","
                    << dstRect.width << "x" << dstRect.height;
            }
}

TEST(Blitter, StretchBlitPassesTheOutOfMemoryError)
{
    Image32 src(2, 2);
    Image32 dst(4, 4);
    for (int i = 0; i < 16; ++i)
        dst.getPixels()[i] = BACKGROUND;
    BlitterMMX blitter;
    try {
        blitter.stretchBlit(src, *src.getRect(), dst, Rect{0, 0, INT_MAX, INT_MAX}, BLIT_COPY);
        ADD_FAILURE() << "no exception";
    } catch (const Helper::Exception& e) {
        EXPECT_STREQ(e.what(), "Out of memory (0x0->2147483647x2147483647)");
    }
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(dst.getPixels()[i], BACKGROUND);
}

TEST(Blitter, DrawingOntoEmptyImagesDoesNothing)
{
    Image32 empty;
    const PaddedImage src = markedSource(4, 4);
    BlitterMMX blitter;
    blitter.blit(src, *src.getRect(), empty, 0, 0, BLIT_COPY);
    blitter.blitClipped(src, *src.getRect(), empty, Rect{0, 0, 4, 4}, 0, 0, BLIT_COPY);
    blitter.stretchBlit(src, *src.getRect(), empty, Rect{0, 0, 8, 8}, BLIT_COPY);
    blitter.clear(empty, Rect{0, 0, 4, 4}, false);
    PaddedImage dst(4, 4);
    dst.fill(BACKGROUND);
    blitter.blit(empty, Rect{0, 0, 4, 4}, dst, 0, 0, BLIT_COPY);
    blitter.stretchBlit(empty, Rect{0, 0, 4, 4}, dst, Rect{0, 0, 2, 2}, BLIT_COPY);
    EXPECT_TRUE(drawnExactly(dst, NOTHING, 0, 0));
    EXPECT_EQ(empty.getPixels(), nullptr);
}

// Nearest stretching draws only the visible part of the scaled picture, without the temporary
// image; what lands in dst must be what the temporary image would have given: the picture
// scaled whole by scaleNearest, then blitted with the mode and clipped to dst. Every mode,
// both alpha sources, targets growing and shrinking, hanging off each side of dst.
TEST(Blitter, NearestStretchDrawsWhatTheScaledPictureWould)
{
    PaddedImage src(23, 17, 5);
    uint32_t seed = 12345;
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 23; ++x) {
            seed = seed * 1664525u + 1013904223u;
            // Some transparent, some black (the key), the rest mixed.
            src.at(x, y) = seed % 9 == 0 ? 0u : (seed % 7 == 0 ? seed & 0x00FFFFFFu : seed);
        }
    const Rect srcRects[] = {Rect{0, 0, 23, 17}, Rect{3, 2, 11, 9}};
    const Rect targets[] = {
        Rect{5, 4, 50, 30},    // larger, inside
        Rect{-13, -7, 61, 45}, // larger, off the top-left
        Rect{30, 20, 47, 33},  // off the bottom-right
        Rect{2, -3, 7, 5},     // smaller
        Rect{-40, 10, 45, 3},  // mostly off the left
    };
    for (int mode = BLIT_COPY; mode <= BLIT_ADD_KEYED; ++mode)
        for (bool fromSource : {true, false})
            for (const Rect& srcRect : srcRects)
                for (const Rect& target : targets) {
                    PaddedImage dst(64, 48, 2);
                    PaddedImage expected(64, 48, 2);
                    for (int y = 0; y < 48; ++y)
                        for (int x = 0; x < 64; ++x)
                            dst.at(x, y) = expected.at(x, y) = 0x80000000u | static_cast<uint32_t>(x * 3 + y * 512);
                    BlitterMMX blitter;
                    blitter.setScaleMode(SCALE_NEAREST);
                    blitter.setAlpha(fromSource, 100);
                    blitter.stretchBlit(src, srcRect, dst, target, mode);

                    Image32 scaled(target.width, target.height);
                    blitter.scaleNearest(src.getPixels(), srcRect, src.getPitch(), scaled.getPixels(),
                                         Rect{0, 0, target.width, target.height}, scaled.getPitch());
                    blitter.blit(scaled, *scaled.getRect(), expected, target.x, target.y, mode);
                    for (int y = 0; y < 48; ++y)
                        for (int x = 0; x < 64; ++x)
                            ASSERT_EQ(dst.at(x, y), expected.at(x, y))
                                << "mode " << mode << " fromSource " << fromSource << " target " << target.x << ","
                                << target.y << " " << target.width << "x" << target.height << " at " << x << "," << y;
                    ASSERT_TRUE(dst.paddingIntact());
                }
}
