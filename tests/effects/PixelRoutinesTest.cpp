#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "effects/PixelRoutines.h"
#include "support/Image32.h"

using Helper::Image32;
using Helper::Rect;

namespace {

void fill(Image32& image, uint32_t seed)
{
    uint32_t* p = image.getPixels();
    for (int i = 0; i < image.getWidth() * image.getHeight(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        p[i] = seed;
    }
}

uint32_t at(const Image32& image, int x, int y) { return image.getPixels()[y * image.getWidth() + x]; }

} // namespace

TEST(PixelRoutinesInvert, TwiceInPlaceRestoresEveryBitAndOnceComplements)
{
    Image32 image(37, 9);
    fill(image, 7);
    std::vector<uint32_t> before(image.getPixels(), image.getPixels() + 37 * 9);
    PixelRoutines routines;
    routines.invert(image, *image.getRect(), image, *image.getRect());
    for (int i = 0; i < 37 * 9; ++i)
        ASSERT_EQ(image.getPixels()[i], ~before[i]) << i;
    routines.invert(image, *image.getRect(), image, *image.getRect());
    for (int i = 0; i < 37 * 9; ++i)
        ASSERT_EQ(image.getPixels()[i], before[i]) << i;
}

TEST(PixelRoutinesInvert, ReadsAtSourcePointAndWritesOnlyTheRectangle)
{
    Image32 src(8, 8), dst(10, 6);
    fill(src, 3);
    for (int i = 0; i < 60; ++i)
        dst.getPixels()[i] = 0x12345678;
    PixelRoutines().invert(dst, Rect{4, 1, 3, 2}, src, Point(5, 6));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x) {
            bool inside = x >= 4 && x < 7 && y >= 1 && y < 3;
            uint32_t expected = inside ? (at(src, x + 1, y + 5) ^ 0xFFFFFFFFu) : 0x12345678u;
            EXPECT_EQ(at(dst, x, y), expected) << x << "," << y;
        }
}

TEST(PixelRoutinesFade, KnownResults)
{
    struct Case {
        uint32_t source, colour, amount, scale, expected;
    };
    const Case cases[] = {
        // Full scale, no amount: s becomes (s * 254) >> 8, 255 turns 253.
        {0xFFFFFFFF, 0, 0, 0xFFFFFFFF, 0xFDFDFDFD},
        // Scale 0 in alpha forces alpha to 0.
        {0xFF808080, 0, 0, 0x00FFFFFF, 0x007F7F7F},
        // Amount full: the colour term alone, (255 * 254) >> 8 = 253, whatever the source.
        {0x12345678, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x00FDFDFD},
        {0xFF000000, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x00FDFDFD},
        // Tunnel fade level 255: colour bytes go black, alpha (amount 0) keeps (a * 254) >> 8.
        {0xFF8040C0, 0, 0x00FFFFFF, 0xFFFFFFFF, 0xFD000000},
        // Distinct channels, by hand. Blue: s 200, a 64, k 255, c 100: p 190, q 63 ->
        // 148 + 24 = 172 (0xAC). Green: s 10, a 0, k 128, c 255: p 127, q 0 -> 4.
        // Red: s 255, a 255, k 128, c 50: p 0, q 127 -> 24 (0x18). Alpha: k 0 -> 0.
        {0x77FF0AC8, 0x0032FF64, 0x00FF0040, 0x008080FF, 0x001804AC},
    };
    for (const Case& c : cases) {
        Image32 image(1, 1);
        image.getPixels()[0] = c.source;
        PixelRoutines().fade(image, *image.getRect(), image, *image.getRect(), c.colour, c.amount, c.scale);
        EXPECT_EQ(image.getPixels()[0], c.expected) << std::hex << c.source << " " << c.amount << " " << c.scale;
    }
}

TEST(PixelRoutinesFade, ReadsAtSourcePointAndWritesOnlyTheRectangle)
{
    Image32 src(9, 9), dst(12, 7);
    fill(src, 11);
    for (int i = 0; i < 84; ++i)
        dst.getPixels()[i] = 0xCAFEBABE;
    PixelRoutines().fade(dst, Rect{2, 3, 7, 3}, src, Point(1, 4), 0, 0, 0xFFFFFFFF);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 12; ++x) {
            bool inside = x >= 2 && x < 9 && y >= 3 && y < 6;
            uint32_t expected = 0xCAFEBABE;
            if (inside) {
                uint32_t s = at(src, x - 1, y + 1);
                expected = 0;
                for (int shift = 0; shift < 32; shift += 8)
                    expected |= ((((s >> shift) & 0xFF) * 254) >> 8) << shift;
            }
            EXPECT_EQ(at(dst, x, y), expected) << x << "," << y;
        }
}

// The vector path must give the portable results for every source byte and every weight,
// on odd widths as well (tail pixels take the scalar path).
TEST(PixelRoutinesFade, VectorPathMatchesPortableForAllBytesAndWeights)
{
    Image32 src(257, 1), fast(257, 1), slow(257, 1);
    for (int i = 0; i < 257; ++i)
        src.getPixels()[i] = (i & 0xFF) * 0x01010101u ^ 0x00FF00FFu * (i & 1);
    for (uint32_t a = 0; a < 256; a += 3)
        for (uint32_t k = 0; k < 256; k += 5) {
            uint32_t amount = a | (255 - a) << 8 | (a ^ 0x55) << 16 | (k ^ 0xAA) << 24;
            uint32_t scale = k | (255 - k) << 8 | (a ^ 0x0F) << 16 | k << 24;
            uint32_t colour = (a * 7 + k) * 0x01000193u;
            PixelRoutines().fade(fast, *fast.getRect(), src, *src.getRect(), colour, amount, scale);
            PixelRoutines::fadePortable(slow, *slow.getRect(), src, *src.getRect(), colour, amount, scale);
            for (int i = 0; i < 257; ++i)
                ASSERT_EQ(fast.getPixels()[i], slow.getPixels()[i]) << a << " " << k << " " << i;
        }
}

// Each vector set against the portable fade: every source byte in every channel, every amount
// byte, scales and colours at their edges and between them, over a row long enough for every
// step of the vector loop and its tail, read at an offset of a wider source.
TEST(PixelRoutinesFade, EveryInstructionSetMatchesPortable)
{
    constexpr int width = 259;
    Image32 src(width + 5, 2), fast(width, 1), slow(width, 1);
    for (int i = 0; i < width + 5; ++i) {
        uint32_t v = static_cast<uint32_t>(i) & 0xFF;
        src.getPixels()[i] = v | (255 - v) << 8 | ((v * 7) & 0xFF) << 16 | ((v + 128) & 0xFF) << 24;
        src.getPixels()[width + 5 + i] = ~src.getPixels()[i];
    }
    const uint32_t scales[] = {0, 1, 127, 128, 200, 254, 255};
    const uint32_t colours[] = {0, 1, 128, 255};
    int checked = 0;
    for (Helper::BlitCode code : {Helper::BlitCode::SSE2, Helper::BlitCode::AVX2}) {
        if (!Helper::BlitterKernels::supported(code))
            continue;
        for (uint32_t a = 0; a < 256; ++a)
            for (uint32_t k : scales)
                for (uint32_t c : colours) {
                    uint32_t amount = a | (255 - a) << 8 | (a ^ 0x5A) << 16 | a << 24;
                    uint32_t scale = k | (255 - k) << 8 | k << 16 | (k ^ 0x80) << 24;
                    uint32_t colour = c | (255 - c) << 8 | (c ^ 0x33) << 16 | c << 24;
                    PixelRoutines::fadeWith(code, fast, *fast.getRect(), src, Point(3, 1), colour, amount, scale);
                    PixelRoutines::fadePortable(slow, *slow.getRect(), src, Point(3, 1), colour, amount, scale);
                    for (int i = 0; i < width; ++i)
                        ASSERT_EQ(fast.getPixels()[i], slow.getPixels()[i])
                            << Helper::BlitterKernels::name(code) << " a " << a << " k " << k << " c " << c << " at "
                            << i;
                }
        ++checked;
    }
    if (checked == 0)
        GTEST_SKIP() << "no vector instruction set on this processor";
}
