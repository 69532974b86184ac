#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "display/DirectDrawDevice2D.h"
#include "platform/SdlPlatform.h"

// Cost of showing one 512 x 384 frame: lock, write the frame, unlock, show. Over SDL's dummy
// driver without vsync, and the 16- and 24-bit conversions alone.

namespace {

std::vector<uint32_t> makeFrame()
{
    std::vector<uint32_t> frame(512 * 384);
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<uint32_t>(i * 2654435761u);
    return frame;
}

void copyFrame(Helper::Image* image, const std::vector<uint32_t>& frame)
{
    uint8_t* rows = reinterpret_cast<uint8_t*>(image->getPixels());
    for (int y = 0; y < 384; ++y)
        std::memcpy(rows + static_cast<ptrdiff_t>(y) * image->getPitch(), &frame[static_cast<size_t>(y) * 512], 512 * 4);
}

void BM_PresentSdlDummy(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    SdlPlatform::instance().setVsync(false);
    DirectDrawDevice2D device;
    device.setConfigValue("width", "512");
    device.setConfigValue("height", "384");
    device.open();
    std::vector<uint32_t> frame = makeFrame();
    for (auto _ : state) {
        copyFrame(device.getImage(), frame);
        device.present(true);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * 512 * 384 * 4);
}
BENCHMARK(BM_PresentSdlDummy)->Unit(benchmark::kMicrosecond);

// The per-frame conversion of 16- and 24-bit displays, from the frame into a surface.
void BM_Convert(benchmark::State& state)
{
    std::vector<uint32_t> frame = makeFrame();
    const int bytes = state.range(0) == 2 ? 3 : 2;
    const int pitch = 512 * bytes + 64;
    std::vector<uint8_t> surface(static_cast<size_t>(pitch) * 384);
    for (auto _ : state) {
        if (state.range(0) == 0)
            DirectDrawDevice2D::convertToRGB565(frame.data(), 512, 384, surface.data(), pitch);
        else if (state.range(0) == 1)
            DirectDrawDevice2D::convertToRGB555(frame.data(), 512, 384, surface.data(), pitch);
        else
            DirectDrawDevice2D::convertToRGB888(frame.data(), 512, 384, surface.data(), pitch);
        benchmark::DoNotOptimize(surface.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel(state.range(0) == 0 ? "5-6-5" : state.range(0) == 1 ? "5-5-5" : "8-8-8");
    state.SetItemsProcessed(state.iterations() * 512 * 384);
}
BENCHMARK(BM_Convert)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
