// The effects' inner row loops alone, portable and in each vector instruction set the processor
// has, over one frame's worth of work on inputs shaped like the show's (what the effect benchmark
// measures with the blitter, the frame and the effect's own bookkeeping around them).
//
//   build/bench/bench_effects_rows
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "effects/EffectRows.h"
#include "support/BlitterKernels.h"

namespace {

using Helper::BlitCode;

// 512 × 256 = 131072 cells, a power of two, so the tunnel below can wrap any index into the frame
// with `& (CELLS - 1)`.
constexpr int CELLS = 512 * 256;

// Ripples of a few pixels as the water shows them.
std::vector<int16_t> ripples(unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<int16_t> heights(CELLS);
    // Each height is a sine wave of amplitude 12 plus noise from -2 to 2, rounded. For example, at
    // j = 0 a random value of 3 gives 3 % 5 - 2 = 1, so the height is 1. Heights stay within about
    // ±14.
    for (int j = 0; j < CELLS; ++j)
        heights[j] = static_cast<int16_t>(std::lround(12.0 * std::sin(j * 0.05) + static_cast<int>(random() % 5) - 2));
    return heights;
}

std::vector<uint32_t> picture()
{
    std::vector<uint32_t> pixels(CELLS);
    // The index times a fixed multiplier, wrapping in 32 bits. The input is deterministic, so
    // every instruction set is timed on the same pixels.
    for (int j = 0; j < CELLS; ++j)
        pixels[j] = static_cast<uint32_t>(j) * 2654435761u;
    return pixels;
}

void waterStep(benchmark::State& state, BlitCode code)
{
    std::vector<int16_t> now = ripples(1);
    std::vector<int16_t> old = ripples(2);
    const std::vector<uint32_t> in = picture();
    std::vector<uint32_t> out(CELLS);
    const EffectRows::WaterStep step = EffectRows::forCode(code).waterStep;
    for (auto _ : state) {
        // Only rows 1 to 253 are processed, each starting at column 4 and running for 509 cells.
        // Row 1, for instance, covers indices 516 to 1024.
        for (int32_t row = 1; row <= 253; ++row)
            step(now.data(), old.data(), in.data(), out.data(), row * 512 + 4, 509, CELLS);
        // The two height buffers trade roles each iteration, as they would from one frame to the
        // next.
        now.swap(old);
        // Without these two calls the compiler could drop the writes to `out`, since nothing reads
        // them.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

void waterRefract(benchmark::State& state, BlitCode code)
{
    const std::vector<int16_t> heights = ripples(3);
    const std::vector<uint32_t> in = picture();
    std::vector<uint32_t> out(CELLS);
    const EffectRows::WaterRefract refract = EffectRows::forCode(code).waterRefract;
    for (auto _ : state) {
        // A single call covers the whole frame, starting at cell 0 and running for all CELLS
        // cells.
        refract(heights.data(), in.data(), out.data(), 0, CELLS, CELLS);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

// A rotozoomed 64 x 64 tile over the whole frame.
void credits(benchmark::State& state, BlitCode code)
{
    const std::vector<uint32_t> tile = picture();
    std::vector<uint32_t> out(CELLS);
    const EffectRows::Rotozoom draw = EffectRows::forCode(code).rotozoom;
    const uint32_t du = 1500;
    const uint32_t dv = 700;
    for (auto _ : state) {
        for (int y = 0; y < 256; ++y)
            draw(static_cast<uint32_t>(y) * 0x9000u, static_cast<uint32_t>(y) * 1500u, du, dv, tile.data(),
                 out.data() + y * 512, 512);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

// The wobble's tables as the effect makes them, over 256 rows of a 147-row picture.
void amiga1(benchmark::State& state, BlitCode code)
{
    constexpr int ROWS = 147;
    const std::vector<uint32_t> source = picture();
    std::vector<uint32_t> out(CELLS);
    const double strength = 0.37;
    std::vector<int32_t> shift(205);
    for (int s = 0; s < 205; ++s)
        shift[s] = static_cast<int32_t>(strength * (s - EffectRows::SHIFT_OFFSET));
    std::vector<int32_t> diagonal(512), column(512), antiDiagonal(512);
    for (int j = 0; j < 512; ++j) {
        // The diagonal stays in 62..142, the column in −44..44 and the anti-diagonal in 58..146.
        diagonal[j] = static_cast<int32_t>(std::lround(40.0 * std::sin(j * 0.03))) + 102;
        column[j] = static_cast<int32_t>(std::lround(44.0 * std::cos(j * 0.05)));
        antiDiagonal[j] = static_cast<int32_t>(std::lround(44.0 * std::sin(j * 0.04))) + 102;
    }
    const EffectRows::Wobble draw = EffectRows::forCode(code).wobble;
    for (auto _ : state) {
        for (int y = 0; y < 256; ++y) {
            EffectRows::WobbleRow row{diagonal.data(),
                                      column.data(),
                                      antiDiagonal.data(),
                                      shift.data(),
                                      strength,
                                      static_cast<int32_t>(std::lround(58.0 * std::sin(y * 0.1))),
                                      y - 54,
                                      ROWS - 1,
                                      source.data(),
                                      out.data() + y * 512};
            draw(row);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

// The tunnel's lookup over the whole frame, with the effect's table and its doubled texture.
void tunnel(benchmark::State& state, BlitCode code)
{
    std::vector<int32_t> entries(CELLS);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 512; ++x) {
            const int dx = x - 256;
            const int dy = y - 128;
            int32_t entry = 0;
            // The centre pixel keeps entry 0. This avoids dividing by a distance of zero.
            if (dx != 0 || dy != 0) {
                const double distance = std::sqrt(static_cast<double>(dx * dx + dy * dy));
                const double angle = std::atan2(static_cast<double>(dy), static_cast<double>(dx));
                // For dx = 100 and dy = 0, the distance is 100 and 4000 / 100 = 40, so the entry
                // is 40 × 512 + 0 = 20480. A negative angle term is brought back into 0..CELLS−1
                // by the mask.
                entry =
                    (static_cast<int32_t>(4000.0 / distance) * 512 + static_cast<int32_t>(angle * 81.5)) & (CELLS - 1);
            }
            entries[y * 512 + x] = entry;
        }
    }
    std::vector<uint32_t> texture = picture();
    // The texture is doubled to 2 × CELLS pixels. Since offset and every entry are below CELLS,
    // texture + offset + entry stays inside the buffer.
    texture.insert(texture.end(), texture.begin(), texture.end());
    std::vector<uint32_t> out(CELLS);
    const EffectRows::Lookup draw = EffectRows::forCode(code).lookup;
    int32_t offset = 0;
    for (auto _ : state) {
        draw(texture.data() + offset, entries.data(), out.data(), CELLS);
        // Each iteration moves the offset on by 25 rows and 2 pixels, 12802 cells, and the mask
        // wraps it back below CELLS.
        offset = (offset + 25 * 512 + 2) & (CELLS - 1);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

void registerAll()
{
    const std::pair<const char*, void (*)(benchmark::State&, BlitCode)> routines[] = {{"water step", waterStep},
                                                                                      {"water refract", waterRefract},
                                                                                      {"credits", credits},
                                                                                      {"amiga1", amiga1},
                                                                                      {"tunnel", tunnel}};
    for (const auto& [name, routine] : routines) {
        for (BlitCode code : {BlitCode::PORTABLE, BlitCode::SSE2, BlitCode::AVX2}) {
            // The portable code is always registered. The vector codes are registered only where
            // the processor supports them.
            if (code != BlitCode::PORTABLE && !Helper::BlitterKernels::supported(code))
                continue;
            // The tunnel's loop is nothing but reads: SSE2 has nothing to add to the portable one.
            if (routine == tunnel && code == BlitCode::SSE2)
                continue;
            // The lambda captures the routine and code by value, so each registration keeps its
            // own pair after this loop moves on. Names read like "water step" followed by the
            // code's name.
            benchmark::RegisterBenchmark((std::string(name) + " " + Helper::BlitterKernels::name(code)).c_str(),
                                         [routine, code](benchmark::State& state) { routine(state, code); })
                ->Unit(benchmark::kMicrosecond);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The routines are registered first, so the runner's filtering and listing include them.
    registerAll();
    benchmark::Initialize(&argc, argv);
    // Any command-line argument the runner does not recognise ends the program with status 1
    // before anything runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
