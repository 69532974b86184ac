// The blitter's routines over a whole 512 x 256 frame, per instruction set, next to memcpy of
// the frame and to pixman's compositor doing the nearest job, all in the same run. After the
// table it prints each routine's time as a multiple of memcpy and the pixman comparisons.
//
//   build/bench/bench_blitter [--benchmark_filter=...] [--benchmark_repetitions=5]
#include <benchmark/benchmark.h>

#include <pixman.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "effects/PixelRoutines.h"
#include "support/BlitterMMX.h"
#include "support/Image32.h"

using namespace Helper;

namespace {

constexpr int WIDTH = 512;
constexpr int HEIGHT = 256;

// A picture like the demo's: mixed colours, a quarter fully transparent, a quarter opaque.
void fillPicture(Image32& image, uint32_t seed)
{
    std::mt19937 random(seed);
    uint32_t* pixels = image.getPixels();
    for (int i = 0; i < image.getWidth() * image.getHeight(); ++i) {
        uint32_t colour = random() & 0x00FFFFFFu;
        switch (random() % 4) {
        case 0: pixels[i] = colour; break;
        case 1: pixels[i] = colour | 0xFF000000u; break;
        default: pixels[i] = colour | (random() & 0xFF000000u); break;
        }
    }
}

struct Frame {
    Image32 src{WIDTH, HEIGHT};
    Image32 dst{WIDTH, HEIGHT};
    Frame()
    {
        fillPicture(src, 1);
        fillPicture(dst, 2);
    }
};

void countPixels(benchmark::State& state, int64_t perIteration)
{
    state.SetItemsProcessed(state.iterations() * perIteration);
    state.SetBytesProcessed(state.iterations() * perIteration * 4);
}

// Skips the run (and says so) where the processor lacks the instruction set.
bool useCode(benchmark::State& state, int64_t code)
{
    auto blitCode = static_cast<BlitCode>(code);
    if (BlitterKernels::supported(blitCode))
        return true;
    state.SkipWithError((std::string(BlitterKernels::name(blitCode)) + " not available").c_str());
    return false;
}

void BM_Memcpy(benchmark::State& state)
{
    Frame frame;
    for (auto _ : state) {
        std::memcpy(frame.dst.getPixels(), frame.src.getPixels(), static_cast<size_t>(WIDTH) * HEIGHT * 4);
        benchmark::ClobberMemory();
    }
    countPixels(state, WIDTH * HEIGHT);
}

// Arguments: mode, fromSource (1) or constant alpha 160 (0), instruction set.
void BM_Blit(benchmark::State& state)
{
    if (!useCode(state, state.range(2)))
        return;
    Frame frame;
    BlitterMMX blitter(static_cast<BlitCode>(state.range(2)));
    blitter.setAlpha(state.range(1) != 0, 160);
    int mode = static_cast<int>(state.range(0));
    for (auto _ : state) {
        blitter.blit(frame.src, *frame.src.getRect(), frame.dst, 0, 0, mode);
        benchmark::ClobberMemory();
    }
    countPixels(state, WIDTH * HEIGHT);
}

// Arguments: keepAlpha, instruction set.
void BM_Clear(benchmark::State& state)
{
    if (!useCode(state, state.range(1)))
        return;
    Frame frame;
    BlitterMMX blitter(static_cast<BlitCode>(state.range(1)));
    for (auto _ : state) {
        blitter.clear(frame.dst, *frame.dst.getRect(), state.range(0) != 0);
        benchmark::ClobberMemory();
    }
    countPixels(state, WIDTH * HEIGHT);
}

// The tunnel's darkening of the frame in place. Argument: instruction set.
void BM_Fade(benchmark::State& state)
{
    if (!useCode(state, state.range(0)))
        return;
    Frame frame;
    for (auto _ : state) {
        PixelRoutines::fadeWith(static_cast<BlitCode>(state.range(0)), frame.dst, *frame.dst.getRect(), frame.dst,
                                Point{0, 0}, 0, 0x00303030u, 0xFFFFFFFFu);
        benchmark::ClobberMemory();
    }
    countPixels(state, WIDTH * HEIGHT);
}

// A picture of width x height stretched over the frame. Arguments: scale mode, width, height.
void BM_Stretch(benchmark::State& state)
{
    Frame frame;
    Image32 small(static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
    fillPicture(small, 3);
    BlitterMMX blitter;
    blitter.setScaleMode(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        blitter.stretchBlit(small, *small.getRect(), frame.dst, *frame.dst.getRect(), BLIT_COPY);
        benchmark::ClobberMemory();
    }
    countPixels(state, WIDTH * HEIGHT);
}

// pixman over the same pixels. Its formulas are premultiplied, not ours; only the time counts.
struct PixmanFrame {
    Frame frame;
    pixman_image_t* src;
    pixman_image_t* dst;
    PixmanFrame()
    {
        src = pixman_image_create_bits(PIXMAN_a8r8g8b8, WIDTH, HEIGHT, frame.src.getPixels(), WIDTH * 4);
        dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, WIDTH, HEIGHT, frame.dst.getPixels(), WIDTH * 4);
    }
    ~PixmanFrame()
    {
        pixman_image_unref(src);
        pixman_image_unref(dst);
    }
};

// Argument: PIXMAN_OP_SRC, PIXMAN_OP_OVER or PIXMAN_OP_ADD.
void BM_Pixman(benchmark::State& state)
{
    PixmanFrame p;
    auto op = static_cast<pixman_op_t>(state.range(0));
    for (auto _ : state) {
        pixman_image_composite32(op, p.src, nullptr, p.dst, 0, 0, 0, 0, 0, 0, WIDTH, HEIGHT);
        benchmark::ClobberMemory();
    }
    countPixels(state, WIDTH * HEIGHT);
}

// pixman's nearest scaling of a width x height picture over the frame, as BM_Stretch.
void BM_PixmanNearest(benchmark::State& state)
{
    PixmanFrame p;
    int width = static_cast<int>(state.range(1));
    int height = static_cast<int>(state.range(2));
    Image32 small(width, height);
    fillPicture(small, 3);
    pixman_image_t* source = pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, small.getPixels(), width * 4);
    pixman_transform_t transform;
    pixman_transform_init_scale(&transform, pixman_int_to_fixed(width) / WIDTH, pixman_int_to_fixed(height) / HEIGHT);
    pixman_image_set_transform(source, &transform);
    pixman_image_set_filter(source, PIXMAN_FILTER_NEAREST, nullptr, 0);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, p.dst, 0, 0, 0, 0, 0, 0, WIDTH, HEIGHT);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(source);
    countPixels(state, WIDTH * HEIGHT);
}

void blitModes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"mode", "fromSource", "code"});
    for (int code : {0, 1, 2}) {
        for (int mode = BLIT_COPY; mode <= BLIT_ADD_KEYED; ++mode)
            b->Args({mode, 1, code});
        for (int mode : {BLIT_BLEND, BLIT_ADD_ALPHA, BLIT_BLEND_KEYED})
            b->Args({mode, 0, code});
    }
}

// Remembers every run's processor time per iteration (steadier than wall time on a shared
// machine) for the ratios printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration) {
                // With --benchmark_repetitions the fastest repetition counts: other load only
                // ever slows a run down.
                auto [entry, added] = times.emplace(run.benchmark_name(), run.GetAdjustedCPUTime());
                if (!added)
                    entry->second = std::min(entry->second, run.GetAdjustedCPUTime());
            }
    }

    void printRatios() const
    {
        auto memcpyTime = times.find("BM_Memcpy");
        if (memcpyTime == times.end())
            return;
        std::printf("\nTimes as multiples of memcpy of the frame:\n");
        for (const auto& [name, time] : times)
            std::printf("  %-48s %6.2f x\n", name.c_str(), time / memcpyTime->second);
        std::printf("\nAgainst pixman (below 1 is faster):\n");
        const char* pairs[][2] = {
            {"BM_Blit/mode:1/fromSource:1/code:1", "BM_Pixman/op:3"},
            {"BM_Blit/mode:1/fromSource:1/code:2", "BM_Pixman/op:3"},
            {"BM_Blit/mode:2/fromSource:1/code:1", "BM_Pixman/op:12"},
            {"BM_Blit/mode:2/fromSource:1/code:2", "BM_Pixman/op:12"},
            {"BM_Blit/mode:0/fromSource:1/code:2", "BM_Pixman/op:1"},
            {"BM_Stretch/scale:3/width:256/height:256", "BM_PixmanNearest/scale:3/width:256/height:256"},
            {"BM_Stretch/scale:3/width:256/height:128", "BM_PixmanNearest/scale:3/width:256/height:128"},
        };
        for (const auto& [ours, theirs] : pairs) {
            auto a = times.find(ours);
            auto b = times.find(theirs);
            if (a != times.end() && b != times.end())
                std::printf("  %-48s / %-40s %6.2f\n", ours, theirs, a->second / b->second);
        }
    }

private:
    std::map<std::string, double> times;
};

} // namespace

BENCHMARK(BM_Memcpy);
BENCHMARK(BM_Blit)->Apply(blitModes);
BENCHMARK(BM_Clear)->ArgNames({"keepAlpha", "code"})->ArgsProduct({{0, 1}, {0, 1, 2}});
BENCHMARK(BM_Fade)->ArgNames({"code"})->DenseRange(0, 2);
BENCHMARK(BM_Stretch)
    ->ArgNames({"scale", "width", "height"})
    ->ArgsProduct({{SCALE_BILINEAR, SCALE_NEAREST}, {256}, {128, 256}});
BENCHMARK(BM_Pixman)->ArgNames({"op"})->Arg(PIXMAN_OP_SRC)->Arg(PIXMAN_OP_OVER)->Arg(PIXMAN_OP_ADD);
BENCHMARK(BM_PixmanNearest)->ArgNames({"scale", "width", "height"})->ArgsProduct({{SCALE_NEAREST}, {256}, {128, 256}});

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
