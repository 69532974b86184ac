/*
 * Tests the per-row pixel routines of Blitter and BlitterMMX, and how BlitterMMX picks an
 * instruction set from the environment. A table of named adapters gives every routine one call
 * shape. Each test can therefore loop over all of them, running the same block through a portable
 * Blitter and through a BlitterMMX built for each vector set the processor supports.
 * Byte-at-a-time reference formulas (saturating add, scaled add, blend with a rounding term) check
 * the portable output, and the accelerated output must match it bit for bit. Other tests cover
 * hand-worked pixels, odd and wide widths with guard pixels around the block, empty blocks, and
 * the saturation table. The last two tests cover the QUILL_BLIT and QUILL_PORTABLE_BLIT variables
 * and restore them afterwards.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/Blitter.h"
#include "support/BlitterMMX.h"
#include "tests/support/BlitterTestSupport.h"

using Helper::Blitter;
using Helper::BlitterMMX;

namespace {

// A row routine over a block, with the constant alpha for the routines that take one.
using RowCall = std::function<void(Blitter&, const uint32_t*, uint32_t*, int, int, int, int, uint8_t)>;

// Pairs a routine's name, used in failure messages and by routine(), with the adapter that calls
// it.
struct Routine {
    const char* name;
    RowCall call;
};

// The table is built once on first use and returned by reference, so the Routine references handed
// out by routine() stay valid for the whole run. Every adapter passes the pitches through
// unchanged; callers give them in bytes, four per pixel. The keyed adapters pass 0 as the argument
// before the width, and only the three constant-alpha routines use the last parameter.
const std::vector<Routine>& routines()
{
    static const std::vector<Routine> all = {
        {"copyPixels", [](Blitter& b, const uint32_t* s, uint32_t* d, int w, int h, int sp, int dp,
                          uint8_t) { b.kernels().copyPixels(s, d, w, h, sp, dp); }},
        {"clearAll", [](Blitter& b, const uint32_t*, uint32_t* d, int w, int h, int, int dp,
                        uint8_t) { b.kernels().clearAll(d, w, h, dp); }},
        {"clearColor", [](Blitter& b, const uint32_t*, uint32_t* d, int w, int h, int, int dp,
                          uint8_t) { b.kernels().clearColor(d, w, h, dp); }},
        {"copyKeyed", [](Blitter& b, const uint32_t* s, uint32_t* d, int w, int h, int sp, int dp,
                         uint8_t) { b.kernels().copyKeyed(s, d, 0, w, h, sp, dp); }},
        {"addPixels", [](Blitter& b, const uint32_t* s, uint32_t* d, int w, int h, int sp, int dp,
                         uint8_t) { b.kernels().addPixels(s, d, w, h, sp, dp); }},
        {"addKeyed", [](Blitter& b, const uint32_t* s, uint32_t* d, int w, int h, int sp, int dp,
                        uint8_t) { b.kernels().addKeyed(s, d, 0, w, h, sp, dp); }},
        {"blendSourceAlpha", [](Blitter& b, const uint32_t* s, uint32_t* d, int w, int h, int sp, int dp,
                                uint8_t) { b.kernels().blendSourceAlpha(s, d, w, h, sp, dp); }},
        {"blendSourceAlphaKeyed", [](Blitter& b, const uint32_t* s, uint32_t* d, int w, int h, int sp, int dp,
                                     uint8_t) { b.kernels().blendSourceAlphaKeyed(s, d, 0, w, h, sp, dp); }},
        {"addSourceAlpha", [](Blitter& b, const uint32_t* s, uint32_t* d, int w, int h, int sp, int dp,
                              uint8_t) { b.kernels().addSourceAlpha(s, d, w, h, sp, dp); }},
        {"blendConstant", [](Blitter& b, const uint32_t* s, uint32_t* d, int w, int h, int sp, int dp,
                             uint8_t a) { b.kernels().blendConstant(s, d, a, w, h, sp, dp); }},
        {"blendConstantKeyed", [](Blitter& b, const uint32_t* s, uint32_t* d, int w, int h, int sp, int dp,
                                  uint8_t a) { b.kernels().blendConstantKeyed(s, d, a, 0, w, h, sp, dp); }},
        {"addConstant", [](Blitter& b, const uint32_t* s, uint32_t* d, int w, int h, int sp, int dp,
                           uint8_t a) { b.kernels().addConstant(s, d, a, w, h, sp, dp); }},
    };
    return all;
}

// The vector instruction sets this processor runs, each tested against the portable routines.
std::vector<Helper::BlitCode> vectorCodes()
{
    // Only SSE2 and AVX2 are tried. On a processor with neither, the list is empty and every loop
    // over it below runs zero times.
    std::vector<Helper::BlitCode> codes;
    for (Helper::BlitCode code : {Helper::BlitCode::SSE2, Helper::BlitCode::AVX2})
        if (Helper::BlitterKernels::supported(code))
            codes.push_back(code);
    return codes;
}

// Searches the table linearly for an exact name match. An unknown name throws, which gtest reports
// as a failure of the calling test.
const Routine& routine(const std::string& name)
{
    for (const Routine& r : routines())
        if (name == r.name)
            return r;
    throw std::runtime_error("no routine " + name);
}

// The formulas, one byte at a time.
uint32_t byteOf(uint32_t pixel, int index) { return (pixel >> (index * 8)) & 0xFFu; }
// Clamps a channel sum to a byte: 200 + 100 = 300 becomes 255, which is how the 0xC8 + 0x64 pixel
// in HandComputedPixels ends at 0xFF.
uint32_t sat(uint32_t value) { return value > 255 ? 255 : value; }

// f gets the source byte, the destination byte and the channel index (0 for the low byte, 3 for
// the top), and each result is shifted back into place. f must return a value of at most 255,
// since the results are ORed together without masking.
template <typename F>
uint32_t perByte(uint32_t s, uint32_t d, F f)
{
    uint32_t result = 0;
    for (int i = 0; i < 4; ++i)
        result |= f(byteOf(s, i), byteOf(d, i), i) << (i * 8);
    return result;
}

uint32_t refAdd(uint32_t s, uint32_t d)
{
    // The add saturates every byte, the alpha byte included.
    return perByte(s, d, [](uint32_t sc, uint32_t dc, int) { return sat(dc + sc); });
}

uint32_t refAddScaled(uint32_t s, uint32_t d, uint32_t a)
{
    // The source is scaled by a/256, truncated, and the sum saturates. For example, sc 0x80 at a =
    // 128 gives 16384 >> 8 = 64, so dc 0x10 becomes 0x50.
    return perByte(s, d, [a](uint32_t sc, uint32_t dc, int) { return sat(dc + ((sc * a) >> 8)); });
}

uint32_t refBlend(uint32_t s, uint32_t d, uint32_t a)
{
    // The +255 on the destination side makes a = 0 keep the destination exactly: (dc·255 + 255) >>
    // 8 = dc + (255 - dc) / 256 = dc. The source side has no such term, so a = 255 over black
    // gives (255·255) >> 8 = 254.
    return perByte(s, d,
                   [a](uint32_t sc, uint32_t dc, int) { return sat(((dc * (255 - a) + 255) >> 8) + ((sc * a) >> 8)); });
}

// Runs a routine with every source byte against every destination byte in each channel, on
// the portable and the accelerated blitter, checks the two agree and the portable one against
// the formula. Rows are source values, columns destination values; one extra column leaves a
// pixel for the single-pixel tail, and the two pitches differ.
void checkAllBytePairs(const Routine& routine, bool alphaFromSource, bool constantAlpha,
                       const std::function<uint32_t(uint32_t s, uint32_t d, uint32_t a)>& reference)
{
    // 256 rows give the 256 source values, and 257 columns give the 256 destination values plus
    // one. The destination pitch of 260 leaves three columns past the block whose pixels must stay
    // as in base.
    constexpr int width = 257;
    constexpr int height = 256;
    constexpr int srcStride = 257;
    constexpr int dstStride = 260;
    std::vector<uint32_t> src(static_cast<size_t>(srcStride) * height);
    std::vector<uint32_t> base(static_cast<size_t>(dstStride) * height);
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < dstStride; ++c) {
            // Column c puts v = c & 255 in the low byte, with 255 - v, v + 128 and 3v + 7 above
            // it. Each of these is a bijection on a byte, so every destination value appears in
            // every channel along a row.
            uint32_t v = static_cast<uint32_t>(c & 255);
            base[static_cast<size_t>(r) * dstStride + c] =
                v | ((255 - v) << 8) | (((v + 128) & 255) << 16) | (((v * 3 + 7) & 255) << 24);
        }
    Blitter portable;
    // The portable results are recomputed and compared once per vector set. If vectorCodes() is
    // empty, this function checks nothing, not even the portable results against the formula.
    for (Helper::BlitCode code : vectorCodes()) {
        BlitterMMX accelerated(code);
        ASSERT_EQ(accelerated.getCode(), code);
        // Routines that read an alpha get all 256 values, one pass each; the others need one pass.
        int passes = (alphaFromSource || constantAlpha) ? 256 : 1;
        for (int a = 0; a < passes; ++a) {
            for (int r = 0; r < height; ++r) {
                // Row r holds v = r in the low byte, with v + 85 and v + 170 in the next two, so
                // every source value meets every destination value in each colour channel. The top
                // byte is the pass's alpha for source-alpha routines. Otherwise it is v ^ 0x3C,
                // which changes per row, so reading it instead of the constant would change the
                // result.
                uint32_t v = static_cast<uint32_t>(r);
                uint32_t sourceAlpha = alphaFromSource ? static_cast<uint32_t>(a) : (v ^ 0x3Cu);
                for (int c = 0; c < srcStride; ++c)
                    src[static_cast<size_t>(r) * srcStride + c] =
                        v | (((v + 85) & 255) << 8) | (((v + 170) & 255) << 16) | (sourceAlpha << 24);
            }
            // Both outputs start from the same copy of base, so any difference comes from the
            // routines alone.
            std::vector<uint32_t> byPortable = base;
            std::vector<uint32_t> byAccelerated = base;
            // With one pass the constant is 0; the adapters of routines without constant alpha
            // drop it.
            uint8_t constant = static_cast<uint8_t>(a);
            routine.call(portable, src.data(), byPortable.data(), width, height, srcStride * 4, dstStride * 4,
                         constant);
            routine.call(accelerated, src.data(), byAccelerated.data(), width, height, srcStride * 4, dstStride * 4,
                         constant);
            // Every column of the destination pitch is checked, so writes into columns 257 to 259
            // show up as differences from base.
            for (int r = 0; r < height; ++r)
                for (int c = 0; c < dstStride; ++c) {
                    size_t i = static_cast<size_t>(r) * dstStride + c;
                    // Columns past the source pitch have no source pixel, so the row's first pixel
                    // stands in. It only reaches the failure message, since those columns expect
                    // base.
                    uint32_t s = src[static_cast<size_t>(r) * srcStride + (c < srcStride ? c : 0)];
                    uint32_t expected =
                        c < width ? reference(s, base[i], alphaFromSource ? s >> 24 : constant) : base[i];
                    if (byPortable[i] != expected || byAccelerated[i] != byPortable[i]) {
                        ADD_FAILURE() << routine.name << " " << Helper::BlitterKernels::name(code) << " alpha " << a
                                      << " s " << std::hex << s << " d " << base[i] << ": expected " << expected
                                      << ", portable " << byPortable[i] << ", accelerated " << byAccelerated[i];
                        // Returns at the first wrong pixel of this routine, so one mismatch yields
                        // one message rather than thousands.
                        return;
                    }
                }
        }
    }
}

} // namespace

// The source-alpha and constant-alpha routines each run 256 passes here; addPixels runs one.
TEST(BlitterRows, BlendAndAddMatchFormulasForAllBytePairsAndAlphas)
{
    checkAllBytePairs(routine("addPixels"), false, false,
                      [](uint32_t s, uint32_t d, uint32_t) { return refAdd(s, d); });
    checkAllBytePairs(routine("blendSourceAlpha"), true, false, refBlend);
    // blendConstant shares refBlend with blendSourceAlpha; the two differ only in where the alpha
    // comes from.
    checkAllBytePairs(routine("blendConstant"), false, true, refBlend);
    checkAllBytePairs(routine("addSourceAlpha"), true, false, refAddScaled);
    checkAllBytePairs(routine("addConstant"), false, true, refAddScaled);
}

TEST(BlitterRows, KeyedRoutinesMatchFormulasForAllBytePairs)
{
    // A keyed blend skips a source pixel only when all 32 bits are zero, so 0xFF000000 is still
    // drawn. Otherwise each colour channel is (sc·a + dc·(255 - a)) >> 8, with no rounding term
    // and no saturation (at most 254), and the alpha byte comes out 0. Low byte of 0x10 over 0x80
    // at a = 128: (2048 + 16256) >> 8 = 71 = 0x47.
    auto mix = [](uint32_t s, uint32_t d, uint32_t a) {
        if (s == 0)
            return d;
        return perByte(s, d,
                       [a](uint32_t sc, uint32_t dc, int i) { return i == 3 ? 0u : (sc * a + dc * (255 - a)) >> 8; });
    };
    checkAllBytePairs(routine("blendSourceAlphaKeyed"), true, false, mix);
    checkAllBytePairs(routine("blendConstantKeyed"), false, true, mix);
    checkAllBytePairs(routine("addKeyed"), false, false, [](uint32_t s, uint32_t d, uint32_t) {
        // Only channels that are already non-zero gain the source and clamp; a zero channel, alpha
        // included, stays zero. For example, 0x80402010 over 0x00FF0080 gives 0x00FF0090.
        return perByte(s, d, [](uint32_t sc, uint32_t dc, int) { return dc == 0 ? 0u : sat(dc + sc); });
    });
}

// Worked by hand from the formulas: s = 0x80402010 (alpha 128) over d = 0x10204080 unless noted.
TEST(BlitterRows, HandComputedPixels)
{
    // alpha is the constant for the constant-alpha routines; the other routines' adapters drop it.
    struct Case {
        const char* routine;
        uint8_t alpha;
        uint32_t s, d, expected;
    };
    // Worked example, blendConstant at 100, low byte: ((0x80·155 + 255) >> 8) + ((0x10·100) >> 8)
    // = 78 + 6 = 84 = 0x54.
    const Case cases[] = {
        {"blendSourceAlpha", 0, 0xFFFFFFFFu, 0x00000000u, 0xFEFEFEFEu}, // opaque white loses one
        {"blendSourceAlpha", 0, 0x00FFFFFFu, 0x12345678u, 0x12345678u}, // alpha 0 keeps d exactly
        {"blendSourceAlpha", 0, 0x80402010u, 0x10204080u, 0x48303048u},
        {"blendConstant", 128, 0xFFFFFFFFu, 0x00000000u, 0x7F7F7F7Fu},
        {"blendConstant", 100, 0x80402010u, 0x10204080u, 0x3C2D3354u},
        {"blendConstant", 0, 0xFFFFFFFFu, 0xA0B0C0D0u, 0xA0B0C0D0u},
        {"addPixels", 0, 0x00C8C8C8u, 0x00646464u, 0x00FFFFFFu},
        {"addPixels", 0, 0x01020304u, 0x10203040u, 0x11223344u},
        {"addSourceAlpha", 0, 0x80402010u, 0x10204080u, 0x50405088u},
        {"addSourceAlpha", 0, 0xC0C0C0C0u, 0x70605040u, 0xFFF0E0D0u}, // alpha byte saturates
        {"addConstant", 100, 0x80402010u, 0x10204080u, 0x42394C86u},
        {"copyKeyed", 0, 0xFF000000u, 0x11111111u, 0x11111111u}, // black skipped whatever its alpha
        {"copyKeyed", 0, 0x00000000u, 0x11111111u, 0x11111111u},
        {"copyKeyed", 0, 0x00000001u, 0x11111111u, 0x00000001u},
        {"blendSourceAlphaKeyed", 0, 0x80402010u, 0x10204080u, 0x002F2F47u},
        {"blendSourceAlphaKeyed", 0, 0x00000000u, 0x10204080u, 0x10204080u},
        {"blendSourceAlphaKeyed", 0, 0xFF000000u, 0x10204080u, 0x00000000u}, // opaque black is drawn
        {"blendConstantKeyed", 100, 0x80402010u, 0x10204080u, 0x002C3353u},
        {"blendConstantKeyed", 100, 0x00000000u, 0x10204080u, 0x10204080u},
        {"addKeyed", 0, 0xFFFFFFFFu, 0x00000080u, 0x000000FFu}, // only lit channels gain light
        {"addKeyed", 0, 0x80402010u, 0x00FF0080u, 0x00FF0090u},
        {"clearColor", 0, 0, 0x80FF7F01u, 0x80000000u},
        {"clearAll", 0, 0, 0x80FF7F01u, 0x00000000u},
        {"copyPixels", 0, 0x80402010u, 0x10204080u, 0x80402010u},
    };
    std::vector<BlitterMMX> blitters;
    // The portable set goes first, so the table is checked even when vectorCodes() is empty.
    blitters.emplace_back(Helper::BlitCode::PORTABLE);
    for (Helper::BlitCode code : vectorCodes())
        blitters.emplace_back(code);
    for (BlitterMMX& blitter : blitters)
        for (const Case& c : cases) {
            uint32_t d = c.d;
            // A 1x1 block with 4-byte pitches, reading c.s and writing d in place.
            routine(c.routine).call(blitter, &c.s, &d, 1, 1, 4, 4, c.alpha);
            EXPECT_EQ(d, c.expected) << c.routine << " " << Helper::BlitterKernels::name(blitter.getCode())
                                     << " s=" << std::hex << c.s << " d=" << c.d;
        }
}

// Odd and small widths, blocks inside wider rows: every routine touches exactly its block and
// the accelerated routines agree with the portable ones.
TEST(BlitterRows, OddWidthsTouchOnlyTheirBlockAndAgree)
{
    // The fixed seed gives the same pixels on every run, so a failure reproduces.
    std::mt19937 random(1234);
    Blitter portable;
    for (Helper::BlitCode code : vectorCodes()) {
        BlitterMMX accelerated(code);
        for (const Routine& r : routines())
            for (int width : {1, 2, 3, 5, 7, 8, 9, 13}) {
                constexpr int height = 3;
                // The pitches are wider than any tested width plus the one-pixel offset, so each
                // row has pixels on both sides of the block.
                constexpr int srcStride = 17;
                constexpr int dstStride = 19;
                std::vector<uint32_t> src(srcStride * height);
                std::vector<uint32_t> dst(dstStride * height);
                for (uint32_t& p : src)
                    p = random() & (random() % 4 == 0 ? 0x00FFFFFFu : 0xFFFFFFFFu); // some keyed, some transparent
                for (uint32_t& p : dst)
                    p = random();
                // The block's first source pixel is all zero, which the keyed blends treat as a
                // pixel to skip.
                src[1] = 0;
                std::vector<uint32_t> byPortable = dst;
                std::vector<uint32_t> byAccelerated = dst;
                // The block starts one pixel into the row, so both sides of it must survive.
                r.call(portable, src.data() + 1, byPortable.data() + 1, width, height, srcStride * 4, dstStride * 4,
                       77);
                r.call(accelerated, src.data() + 1, byAccelerated.data() + 1, width, height, srcStride * 4,
                       dstStride * 4, 77);
                // The two outputs must match everywhere, the columns outside the block included.
                EXPECT_EQ(byPortable, byAccelerated)
                    << r.name << " " << Helper::BlitterKernels::name(code) << " width " << width;
                for (int y = 0; y < height; ++y) {
                    for (int x = 0; x < dstStride; ++x) {
                        // Column 0 lies left of the block and columns from width + 1 on lie right
                        // of it. There the portable output must still equal the untouched dst.
                        if (x == 0 || x > width) {
                            ASSERT_EQ(byPortable[y * dstStride + x], dst[y * dstStride + x])
                                << r.name << " width " << width << " wrote outside at " << x << "," << y;
                        }
                    }
                }
            }
    }
}

// Random blocks wide enough for every step of the vector loops (two registers, one register,
// the rest of the row), with odd pitches, fully transparent runs (which the alpha routines
// skip) and key pixels scattered in; every vector set against the portable routines.
TEST(BlitterRows, WideRandomBlocksWithTransparentRunsAgree)
{
    std::mt19937 random(77);
    Blitter portable;
    for (Helper::BlitCode code : vectorCodes()) {
        BlitterMMX accelerated(code);
        for (const Routine& r : routines())
            for (int width : {15, 16, 17, 24, 31, 32, 33, 47, 61}) {
                constexpr int height = 5;
                // Source and destination pitches differ, so stepping both pointers by the same
                // pitch would land on wrong rows.
                const int srcStride = width + 3;
                const int dstStride = width + 6;
                std::vector<uint32_t> src(static_cast<size_t>(srcStride) * height);
                // Only the block columns are overwritten below, so the columns past the width must
                // still hold PADDING after the call.
                std::vector<uint32_t> dst(static_cast<size_t>(dstStride) * height, PaddedImage::PADDING);
                for (int y = 0; y < height; ++y) {
                    // Row 1 fully transparent, row 3 transparent from column 16 on.
                    for (int x = 0; x < width; ++x) {
                        uint32_t p = random();
                        // Clearing the alpha byte makes a pixel transparent. The fixed rows give
                        // long transparent runs, and the 1-in-7 rule scatters single transparent
                        // pixels.
                        if (y == 1 || (y == 3 && x >= 16) || random() % 7 == 0)
                            p &= 0x00FFFFFFu;
                        // Keeping only the alpha byte leaves a black pixel, which copyKeyed skips.
                        if (random() % 11 == 0)
                            p &= 0xFF000000u;
                        src[static_cast<size_t>(y) * srcStride + x] = p;
                    }
                    for (int x = 0; x < width; ++x)
                        dst[static_cast<size_t>(y) * dstStride + x] = random() % 9 == 0 ? 0u : random();
                }
                std::vector<uint32_t> byPortable = dst;
                std::vector<uint32_t> byAccelerated = dst;
                // One random constant alpha per block is passed to both blitters.
                uint8_t constant = static_cast<uint8_t>(random());
                r.call(portable, src.data(), byPortable.data(), width, height, srcStride * 4, dstStride * 4, constant);
                r.call(accelerated, src.data(), byAccelerated.data(), width, height, srcStride * 4, dstStride * 4,
                       constant);
                ASSERT_EQ(byPortable, byAccelerated)
                    << r.name << " " << Helper::BlitterKernels::name(code) << " width " << width;
                // In every row, columns from the width to the end of the pitch must still hold
                // PADDING.
                for (int y = 0; y < height; ++y)
                    for (int x = width; x < dstStride; ++x)
                        ASSERT_EQ(byAccelerated[static_cast<size_t>(y) * dstStride + x], PaddedImage::PADDING)
                            << r.name << " wrote past its block at " << x << "," << y;
            }
    }
}

TEST(BlitterRows, EmptyBlocksAreLeftUntouched)
{
    // Four pixels cover what a 2x2 block at an 8-byte pitch would read.
    uint32_t src[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    std::vector<BlitterMMX> blitters;
    blitters.emplace_back(Helper::BlitCode::PORTABLE);
    for (Helper::BlitCode code : vectorCodes())
        blitters.emplace_back(code);
    for (BlitterMMX& blitter : blitters)
        for (const Routine& r : routines())
            for (auto [w, h] : {std::pair{0, 2}, {2, 0}, {-1, 2}, {2, -3}}) {
                std::array<uint32_t, 4> dst = {1, 2, 3, 4};
                r.call(blitter, src, dst.data(), w, h, 8, 8, 200);
                EXPECT_EQ(dst, (std::array<uint32_t, 4>{1, 2, 3, 4})) << r.name << " " << w << "x" << h;
            }
}

// Any sum of two bytes, at most 510, must be an index into the table. Entry i is i up to 254, and
// 255 from there on.
TEST(BlitterRows, SaturationTableClampsSumsOfTwoBytes)
{
    EXPECT_EQ(Blitter::saturation.size(), 512u);
    for (int i = 0; i < 512; ++i)
        ASSERT_EQ(Blitter::saturation[i], i < 255 ? i : 255) << i;
}

// QUILL_BLIT forces one set; a set the processor lacks falls back to the best it has, and the
// old switch QUILL_PORTABLE_BLIT=1 wins over it.
TEST(BlitterRows, EnvironmentChoosesTheInstructionSet)
{
    using Helper::BlitCode;
    using Helper::BlitterKernels;
    // Returns an empty optional for an unset variable, so the restore below can unset it again
    // rather than set it empty.
    auto saved = [](const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    std::optional<std::string> savedBlit = saved("QUILL_BLIT");
    std::optional<std::string> savedPortable = saved("QUILL_PORTABLE_BLIT");
    unsetenv("QUILL_PORTABLE_BLIT");
    // The expected default is AVX2 if supported, else SSE2, else portable.
    const BlitCode best = BlitterKernels::supported(BlitCode::AVX2)   ? BlitCode::AVX2
                          : BlitterKernels::supported(BlitCode::SSE2) ? BlitCode::SSE2
                                                                      : BlitCode::PORTABLE;
    struct Case {
        const char* blit;
        const char* portable;
        BlitCode expected;
    };
    // A requested set the processor lacks falls back to best. For "avx2" that gives best either
    // way, since best is AVX2 whenever AVX2 is supported.
    const Case cases[] = {
        {nullptr, nullptr, best},
        {"portable", nullptr, BlitCode::PORTABLE},
        {"sse2", nullptr, BlitterKernels::supported(BlitCode::SSE2) ? BlitCode::SSE2 : best},
        {"avx2", nullptr, best},
        {"AVX2", nullptr, best}, // values are exact words; an unknown one changes nothing
        {"avx2", "1", BlitCode::PORTABLE},
        {nullptr, "0", best},
    };
    for (const Case& c : cases) {
        if (c.blit)
            setenv("QUILL_BLIT", c.blit, 1);
        else
            unsetenv("QUILL_BLIT");
        if (c.portable)
            setenv("QUILL_PORTABLE_BLIT", c.portable, 1);
        else
            unsetenv("QUILL_PORTABLE_BLIT");
        // fromEnvironment(), the default constructor and BlitterMMX(true) must all agree with the
        // table, while BlitterMMX(false) is portable whatever the environment says.
        EXPECT_EQ(BlitterKernels::fromEnvironment(), c.expected)
            << (c.blit ? c.blit : "-") << " " << (c.portable ? c.portable : "-");
        EXPECT_EQ(BlitterMMX().getCode(), c.expected);
        EXPECT_EQ(BlitterMMX(true).getCode(), c.expected);
        EXPECT_EQ(BlitterMMX(false).getCode(), BlitCode::PORTABLE);
    }
    // Puts both variables back as they were before the test, unsetting those that were unset, so
    // later tests see the original environment.
    for (auto [name, value] : {std::pair{"QUILL_BLIT", savedBlit}, {"QUILL_PORTABLE_BLIT", savedPortable}}) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
}

TEST(BlitterRows, EnvironmentSwitchForcesPortableRoutines)
{
    const char* saved = std::getenv("QUILL_PORTABLE_BLIT");
    // The value is copied because the pointer from getenv may not survive the setenv and unsetenv
    // calls below.
    std::string savedValue = saved ? saved : "";
    setenv("QUILL_PORTABLE_BLIT", "1", 1);
    // With the switch at 1, even a request for acceleration gives the portable routines.
    EXPECT_FALSE(BlitterMMX().isAccelerated());
    EXPECT_FALSE(BlitterMMX(true).isAccelerated());
    unsetenv("QUILL_PORTABLE_BLIT");
#if defined(__SSE2__)
    // Only a build with SSE2 enabled is expected to accelerate by default once the switch is gone.
    EXPECT_TRUE(BlitterMMX().isAccelerated());
#endif
    EXPECT_FALSE(BlitterMMX(false).isAccelerated());
    // The variable is restored only if it was set; otherwise the unsetenv above already left it as
    // it was.
    if (saved)
        setenv("QUILL_PORTABLE_BLIT", savedValue.c_str(), 1);
}
