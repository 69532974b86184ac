// The effects' vector inner loops (each table this processor runs) against their portable twins,
// on random tables and heights that reach every clamp, on every run length the loops split
// into; each instruction set the processor has.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "effects/Amiga1Effect.h"
#include "effects/CreditsEffect.h"
#include "effects/EffectRows.h"
#include "effects/TunnelEffect.h"
#include "effects/WaterEffect.h"
#include "support/BlitterKernels.h"
#include "support/BlitterMMX.h"
#include "tests/effects/EffectTestSupport.h"

namespace {

// The vector tables this processor runs, each checked against the portable loops.
std::vector<const EffectRows*> vectorTables()
{
    // Adds the SSE2 and AVX2 tables only when the processor supports them. The portable table is
    // the reference and is never added, so an empty result makes the comparison tests skip.
    std::vector<const EffectRows*> tables;
    for (Helper::BlitCode code : {Helper::BlitCode::SSE2, Helper::BlitCode::AVX2})
        if (Helper::BlitterKernels::supported(code))
            tables.push_back(&EffectRows::forCode(code));
    return tables;
}

} // namespace

TEST(EffectRows, ChosenTableIsTheSetAskedForWhereTheProcessorHasIt)
{
    EXPECT_EQ(EffectRows::forCode(Helper::BlitCode::PORTABLE).code, Helper::BlitCode::PORTABLE);
    // The portable table is a single shared object: forCode(PORTABLE) returns the very address
    // portable() does.
    EXPECT_EQ(&EffectRows::forCode(Helper::BlitCode::PORTABLE), &EffectRows::portable());
    for (Helper::BlitCode code : {Helper::BlitCode::SSE2, Helper::BlitCode::AVX2}) {
        // forCode falls back to the portable table for a set the processor lacks, so the reported
        // code is either the one asked for or PORTABLE.
        const Helper::BlitCode expected = Helper::BlitterKernels::supported(code) ? code : Helper::BlitCode::PORTABLE;
        EXPECT_EQ(EffectRows::forCode(code).code, expected) << Helper::BlitterKernels::name(code);
    }
}

TEST(EffectRows, WobbleMatchesPortable)
{
    const auto tables = vectorTables();
    if (tables.empty())
        GTEST_SKIP() << "no vector instruction set on this processor";
    // A fixed seed makes every run draw the same data, so a failure repeats identically.
    std::mt19937 random(5);
    constexpr int SHIFTS = 205;
    constexpr int ROWS = 147;
    // 147 rows of 512 pixels, matching ROWS - 1 passed below as the last valid row index.
    std::vector<uint32_t> source(static_cast<size_t>(ROWS) * 512);
    for (uint32_t& p : source)
        p = random();
    // Shifts far beyond the band push rows past both clamps; columns wrap both ways.
    for (double d : {0.25, 1.0, 0.1 * 3, 1.0 - 0.37 * 6 / 7, 7.5, 400.0}) {
        std::vector<int32_t> shift(SHIFTS);
        // Each shift is d times the offset from the middle entry 102; for d = 7.5 that is -765 at
        // s = 0 and 765 at s = 204, far outside the 147-row band.
        for (int s = 0; s < SHIFTS; ++s)
            shift[s] = static_cast<int32_t>(d * (s - 102));
        std::vector<int32_t> diagonal(512), column(512), antiDiagonal(512);
        for (int j = 0; j < 512; ++j) {
            diagonal[j] = static_cast<int32_t>(random() % 81) + 62;     // -40..40 + 102
            column[j] = static_cast<int32_t>(random() % 89) - 44;       // -44..44
            antiDiagonal[j] = static_cast<int32_t>(random() % 89) + 58; // -44..44 + 102
        }
        // Passing i - 54 as the row offset gives -54, 0, 74 and 201 for these rows, reaching both
        // sides of the band.
        for (int i : {0, 54, 128, 255}) {
            // Both outputs start as the same sentinel, so a pixel one loop writes and the other
            // leaves untouched shows as a mismatch.
            std::vector<uint32_t> fast(512, 0xDEADBEEFu), slow(512, 0xDEADBEEFu);
            int32_t rowWave = static_cast<int32_t>(random() % 117) - 58;
            EffectRows::WobbleRow row{diagonal.data(), column.data(), antiDiagonal.data(), shift.data(), d, rowWave,
                                      i - 54,          ROWS - 1,      source.data(),       slow.data()};
            // The portable row is computed once, and every vector table is compared against that
            // single result.
            EffectRows::wobblePortable(row);
            for (const EffectRows* table : tables) {
                std::fill(fast.begin(), fast.end(), 0xDEADBEEFu);
                // The row struct is reused; only its output pointer is switched to the vector
                // buffer.
                row.out = fast.data();
                table->wobble(row);
                // ASSERT ends the whole test at the first mismatch, naming the set, factor and
                // row.
                ASSERT_EQ(fast, slow) << Helper::BlitterKernels::name(table->code) << " d " << d << " row " << i;
            }
        }
    }
}

TEST(EffectRows, WaterMatchesPortable)
{
    const auto tables = vectorTables();
    if (tables.empty())
        GTEST_SKIP() << "no vector instruction set on this processor";
    constexpr int CELLS = 512 * 256;
    std::mt19937 random(9);
    std::vector<uint32_t> in(CELLS);
    for (int i = 0; i < CELLS; ++i)
        in[i] = static_cast<uint32_t>(i) * 2654435761u;
    // Heights up to the 16-bit limits: steps overflow the field's 16 bits and reads clamp at
    // both ends of the grid.
    std::vector<int16_t> now(CELLS), old(CELLS);
    for (int i = 0; i < CELLS; ++i) {
        // One cell in four takes a full random 16-bit value; the rest lie in -128..128.
        now[i] = static_cast<int16_t>(random() % 4 == 0 ? random() : random() % 257 - 128);
        old[i] = static_cast<int16_t>(random() % 4 == 0 ? random() : random() % 257 - 128);
    }
    struct Run {
        int first, count;
    };
    // Runs start at column 4 of several rows and last 1, 7, 8, 17 or 509 cells, so each loop
    // length split is reached. 516 is row 1, column 4, 253 * 512 + 4 lies near the grid's last
    // rows, and the final run spans 250 whole rows.
    const Run runs[] = {{516, 509},        {1 * 512 + 4, 1},     {2 * 512 + 4, 7}, {3 * 512 + 4, 8},
                        {4 * 512 + 4, 17}, {253 * 512 + 4, 509}, {512, 512 * 250}};
    for (const EffectRows* table : tables) {
        const char* code = Helper::BlitterKernels::name(table->code);
        for (const Run& run : runs) {
            // waterStep writes into old, so each run gives both loops fresh copies of the same
            // heights and afterwards compares those as well as the pixels.
            std::vector<int16_t> oldFast = old, oldSlow = old;
            // Outputs are pre-filled with 1 so cells outside the run must also stay equal.
            std::vector<uint32_t> outFast(CELLS, 1u), outSlow(CELLS, 1u);
            EffectRows::waterStepPortable(now.data(), oldSlow.data(), in.data(), outSlow.data(), run.first, run.count,
                                          CELLS);
            table->waterStep(now.data(), oldFast.data(), in.data(), outFast.data(), run.first, run.count, CELLS);
            ASSERT_EQ(oldFast, oldSlow) << code << " " << run.first << "+" << run.count;
            ASSERT_EQ(outFast, outSlow) << code << " " << run.first << "+" << run.count;
        }
    }
    for (const EffectRows* table : tables) {
        // Refraction is checked over the whole grid, a short run near its start and the last 21
        // cells.
        for (const Run& run : {Run{0, CELLS}, Run{3, 13}, Run{CELLS - 21, 21}}) {
            std::vector<uint32_t> outFast(CELLS, 1u), outSlow(CELLS, 1u);
            EffectRows::waterRefractPortable(old.data(), in.data(), outSlow.data(), run.first, run.count, CELLS);
            table->waterRefract(old.data(), in.data(), outFast.data(), run.first, run.count, CELLS);
            ASSERT_EQ(outFast, outSlow) << Helper::BlitterKernels::name(table->code) << " " << run.first << "+"
                                        << run.count;
        }
    }
}

TEST(EffectRows, RotozoomMatchesPortable)
{
    const auto tables = vectorTables();
    if (tables.empty())
        GTEST_SKIP() << "no vector instruction set on this processor";
    std::mt19937 random(3);
    std::vector<uint32_t> tile(64 * 64);
    for (uint32_t& p : tile)
        p = random();
    // Steps of both signs and sizes that wrap u and v past 32 bits within a row; widths that
    // leave a tail of every length.
    const uint32_t steps[] = {0u, 1u, 2047u, 2048u, 0xFFFFF800u, 0x7FFFFFFFu, 0x12345678u};
    for (uint32_t du : steps)
        for (uint32_t dv : steps)
            for (int width : {1, 2, 3, 4, 5, 6, 7, 8, 9, 512, 515}) {
                // Start coordinates are drawn anew for each case, so every step pair is tried from
                // varied positions.
                uint32_t u = random();
                uint32_t v = random();
                // One sentinel pixel past the width catches a loop that writes beyond the row.
                std::vector<uint32_t> fast(width + 1, 0xDEADBEEFu), slow(width + 1, 0xDEADBEEFu);
                EffectRows::rotozoomPortable(u, v, du, dv, tile.data(), slow.data(), width);
                for (const EffectRows* table : tables) {
                    std::fill(fast.begin(), fast.end(), 0xDEADBEEFu);
                    table->rotozoom(u, v, du, dv, tile.data(), fast.data(), width);
                    ASSERT_EQ(fast, slow) << Helper::BlitterKernels::name(table->code) << " " << std::hex << du << " "
                                          << dv << " width " << std::dec << width;
                }
            }
}

TEST(EffectRows, LookupMatchesPortable)
{
    const auto tables = vectorTables();
    if (tables.empty())
        GTEST_SKIP() << "no vector instruction set on this processor";
    std::mt19937 random(11);
    std::vector<uint32_t> source(4096);
    for (uint32_t& p : source)
        p = random();
    // Counts 1, 7, 8 and 9 probe short lengths and tails, and 131072 a full 512 x 256 frame.
    for (int count : {1, 7, 8, 9, 131072}) {
        std::vector<int32_t> entries(count);
        for (int32_t& e : entries)
            e = static_cast<int32_t>(random() % source.size());
        // The first and last entries are pinned to the lowest and highest source index, so both
        // ends of the source are read.
        entries[0] = 0;
        entries[count - 1] = static_cast<int32_t>(source.size()) - 1;
        std::vector<uint32_t> fast(count + 1, 0xDEADBEEFu), slow(count + 1, 0xDEADBEEFu);
        EffectRows::lookupPortable(source.data(), entries.data(), slow.data(), count);
        for (const EffectRows* table : tables) {
            std::fill(fast.begin(), fast.end(), 0xDEADBEEFu);
            table->lookup(source.data(), entries.data(), fast.data(), count);
            ASSERT_EQ(fast, slow) << Helper::BlitterKernels::name(table->code) << " " << count;
        }
    }
}

// Each effect takes its loops from its blitter's instruction set: over a portable blitter and
// over the processor's best one it draws the same frames.
template <typename E>
std::vector<uint32_t> framesOver(EffectTestBed& bed, Helper::BlitCode code, const char* trigger)
{
    Helper::BlitterMMX blitter(code);
    // The scale mode is set the same way for every instruction set, so the blitters differ only in
    // their code.
    blitter.setScaleMode(Helper::SCALE_NEAREST);
    // The context is copied so the bed's own context keeps its blitter; only the copy points at
    // this local one.
    DemoContext context = bed.context;
    context.blitter = &blitter;
    E effect(context);
    // Setting the trigger word with an empty value switches the effect into the mode under test
    // before any frame is drawn.
    if (trigger)
        effect.setAttribute(trigger, "");
    std::vector<uint32_t> frames;
    // The frame is reset once before the first render, so every run starts from identical pixels.
    // Later frames draw over the previous one.
    bed.fillFrame(0xFF336699u);
    for (double time : {0.0, 0.5, 1.25, 2.0}) {
        // Four frames are rendered, each with step 0.02 and a third argument of a quarter of the
        // time, and appended one after another.
        effect.render(time, 0.02, time / 4.0);
        const std::vector<uint32_t> frame = bed.frameCopy();
        frames.insert(frames.end(), frame.begin(), frame.end());
    }
    return frames;
}

TEST(EffectRows, EffectsDrawTheSameFramesOverEveryInstructionSet)
{
    EffectTestBed bed;
    auto texture = [](int x, int y) { return 0xFF000000u | static_cast<uint32_t>(x * 2654435761u ^ y * 40503u); };
    Helper::Image32 picture;
    paint(picture, 256, 256, texture);
    bed.addJpeg(TunnelEffect::PICTURES[0], picture);
    bed.addPicture(CreditsEffect::PICTURES[0], 64, 64, texture);
    bed.addPicture(Amiga1Effect::PICTURES[0], 512, 147, texture);
    // The set chosen from the environment is checked as well as SSE2 and AVX2.
    const Helper::BlitCode best = Helper::BlitterKernels::fromEnvironment();
    struct Case {
        const char* name;
        std::vector<uint32_t> (*frames)(EffectTestBed&, Helper::BlitCode, const char*);
        const char* trigger;
    } cases[] = {
        {"tunnel", framesOver<TunnelEffect>, nullptr},
        {"credits", framesOver<CreditsEffect>, CreditsEffect::ZOOM.name},
        {"amiga1", framesOver<Amiga1Effect>, Amiga1Effect::MODE.name},
        {"water", framesOver<WaterEffect>, WaterEffect::STOP_DRIP.name},
    };
    for (const Case& c : cases) {
        // The portable frames are drawn once per effect and compared against every other set.
        const std::vector<uint32_t> portable = c.frames(bed, Helper::BlitCode::PORTABLE, c.trigger);
        for (Helper::BlitCode code : {Helper::BlitCode::SSE2, Helper::BlitCode::AVX2, best}) {
            const std::vector<uint32_t> vector = c.frames(bed, code, c.trigger);
            // countChanged counts differing pixels, so expecting zero demands identical frames.
            EXPECT_EQ(countChanged(portable, vector), 0) << c.name << " " << Helper::BlitterKernels::name(code);
        }
    }
}
