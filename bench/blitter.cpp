// Each blit mode over a whole 512 x 256 frame, portable routines against accelerated ones.
#include <benchmark/benchmark.h>

#include <random>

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

// Arguments: mode, fromSource (1) or constant alpha 160 (0), accelerated.
void BM_Blit(benchmark::State& state)
{
    Frame frame;
    BlitterMMX blitter(state.range(2) != 0);
    blitter.setAlpha(state.range(1) != 0, 160);
    int mode = static_cast<int>(state.range(0));
    for (auto _ : state) {
        blitter.blit(frame.src, *frame.src.getRect(), frame.dst, 0, 0, mode);
        benchmark::ClobberMemory();
    }
    countPixels(state, WIDTH * HEIGHT);
}

// Arguments: keepAlpha, accelerated.
void BM_Clear(benchmark::State& state)
{
    Frame frame;
    BlitterMMX blitter(state.range(1) != 0);
    for (auto _ : state) {
        blitter.clear(frame.dst, *frame.dst.getRect(), state.range(0) != 0);
        benchmark::ClobberMemory();
    }
    countPixels(state, WIDTH * HEIGHT);
}

// A 256 x 128 picture stretched over the frame. Arguments: scale mode, accelerated.
void BM_Stretch(benchmark::State& state)
{
    Frame frame;
    Image32 small(WIDTH / 2, HEIGHT / 2);
    fillPicture(small, 3);
    BlitterMMX blitter(state.range(1) != 0);
    blitter.setScaleMode(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        blitter.stretchBlit(small, *small.getRect(), frame.dst, *frame.dst.getRect(), BLIT_COPY);
        benchmark::ClobberMemory();
    }
    countPixels(state, WIDTH * HEIGHT);
}

void blitModes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"mode", "fromSource", "accelerated"});
    for (int accelerated : {0, 1}) {
        for (int mode = BLIT_COPY; mode <= BLIT_ADD_KEYED; ++mode)
            b->Args({mode, 1, accelerated});
        for (int mode : {BLIT_BLEND, BLIT_ADD_ALPHA, BLIT_BLEND_KEYED})
            b->Args({mode, 0, accelerated});
    }
}

} // namespace

BENCHMARK(BM_Blit)->Apply(blitModes);
BENCHMARK(BM_Clear)->ArgNames({"keepAlpha", "accelerated"})->ArgsProduct({{0, 1}, {0, 1}});
BENCHMARK(BM_Stretch)->ArgNames({"scale", "accelerated"})->ArgsProduct({{SCALE_BILINEAR, SCALE_NEAREST}, {0, 1}});

BENCHMARK_MAIN();
