#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "display/DirectDrawDevice2D.h"
#include "platform/SdlPlatform.h"
#include "tests/common/XvfbServer.h"

// Cost of showing one 512 x 384 frame: lock, write the frame, unlock, show. Over SDL's dummy
// driver without vsync, on a private Xvfb windowed and full screen at the desktop's own size
// (the renderer scales the picture), and the 16- and 24-bit conversions alone.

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
        std::memcpy(rows + static_cast<ptrdiff_t>(y) * image->getPitch(), &frame[static_cast<size_t>(y) * 512],
                    512 * 4);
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

// On Xvfb: range(0) x range(1) is the screen; 0 x 0 a 512 x 384 window on a 1024 x 768 screen.
// range(3) = 1 scales by whole multiples only. range(2) = 1 waits for the refresh (60 Hz): CPU time over real time is
// then the share of a core that showing frames takes. Process CPU time counts the renderer's own threads.
void BM_PresentXvfb(benchmark::State& state)
{
    const bool windowed = state.range(0) == 0;
    const std::string screen =
        windowed ? "1024x768x24" : std::to_string(state.range(0)) + "x" + std::to_string(state.range(1)) + "x24";
    XvfbServer server(screen);
    if (server.display.empty()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    const char* oldDriver = std::getenv("SDL_VIDEODRIVER");
    const std::string keptDriver = oldDriver ? oldDriver : "";
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("DISPLAY", server.display.c_str(), 1);
    SdlPlatform::instance().setVsync(state.range(2) != 0);
    {
        DirectDrawDevice2D device;
        device.setConfigValue("width", "512");
        device.setConfigValue("height", "384");
        if (!windowed) {
            device.setConfigValue("fullscreen", "true");
            device.setConfigValue("desktop", "true");
        }
        if (state.range(3))
            device.setConfigValue("scale", "integer");
        device.open();
        std::vector<uint32_t> frame = makeFrame();
        for (auto _ : state) {
            copyFrame(device.getImage(), frame);
            device.present(true);
        }
    }
    SdlPlatform::instance().setVsync(false);
    if (keptDriver.empty())
        unsetenv("SDL_VIDEODRIVER");
    else
        setenv("SDL_VIDEODRIVER", keptDriver.c_str(), 1);
    state.SetLabel((windowed ? std::string("windowed 512x384") : "full screen " + screen) +
                   (state.range(2) ? " vsync" : "") + (state.range(3) ? " integer" : ""));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PresentXvfb)
    ->Args({0, 0, 0, 0})
    ->Args({1024, 768, 0, 0})
    ->Args({1920, 1080, 0, 0})
    ->Args({1920, 1080, 0, 1})
    ->Args({1920, 1080, 1, 0})
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->MinTime(2.0);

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
