#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "display/DirectDrawDevice2D.h"
#include "display/DisplaySettings.h"
#include "platform/sdl/SdlDisplay.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/sdl/SdlScaling.h"
#include "support/CrispScaler.h"
#include "tests/common/XvfbServer.h"

// Cost of showing one 512 x 384 frame: lock, write the frame, unlock, show. Over SDL's dummy
// driver without vsync, on a private Xvfb windowed and full screen at the desktop's own size
// (scaled on the CPU where the renderer draws in software, else by the renderer), and the
// 16- and 24-bit conversions alone.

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
    DirectDrawDevice2D device(SdlPlatform::instance());
    DisplaySettings settings;
    settings.width = 512;
    settings.height = 384;
    settings.apply(device);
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
// range(3): 0 fills the screen with the frame (the default), 1 the same by whole multiples only, 2 the whole
// 512 x 384 picture (/border). range(4) = 1 makes the renderer scale even where it draws in software
// (QUILL_PRESENT=gpu, the way before the CPU path). range(2) = 1 waits for the refresh (60 Hz): CPU time over real
// time is then the share of a core that showing frames takes. Process CPU time counts the renderer's own threads.
// The label names the path: "cpu" or SDL's render driver, and the OpenGL renderer (llvmpipe on Xvfb).
void BM_PresentXvfb(benchmark::State& state)
{
    if (state.range(4))
        setenv("QUILL_PRESENT", "gpu", 1);
    else
        unsetenv("QUILL_PRESENT");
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
    std::string renderer;
    {
        DirectDrawDevice2D device(SdlPlatform::instance());
        DisplaySettings settings;
        settings.width = 512;
        settings.height = 384;
        settings.fullscreen = !windowed;
        settings.desktop = !windowed;
        settings.integerScale = state.range(3) == 1;
        if (state.range(3) != 2) {
            settings.frameTop = 64;
            settings.frameHeight = 256;
        }
        settings.apply(device);
        device.open();
        std::vector<uint32_t> frame = makeFrame();
        for (auto _ : state) {
            copyFrame(device.getImage(), frame);
            device.present(true);
        }
        renderer = dynamic_cast<SdlDisplay&>(SdlPlatform::instance().getDisplay()).describeRenderer();
    }
    unsetenv("QUILL_PRESENT");
    SdlPlatform::instance().setVsync(false);
    if (keptDriver.empty())
        unsetenv("SDL_VIDEODRIVER");
    else
        setenv("SDL_VIDEODRIVER", keptDriver.c_str(), 1);
    static const char* const pictures[] = {"", " integer", " border"};
    state.SetLabel((windowed ? std::string("windowed 512x384") : "full screen " + screen) +
                   (state.range(2) ? " vsync" : "") + pictures[state.range(3)] + ", " + renderer);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PresentXvfb)
    ->Args({0, 0, 0, 0, 0})
    ->Args({0, 0, 1, 0, 0})
    ->Args({1024, 768, 0, 0, 0})
    ->Args({1920, 1080, 0, 0, 0})
    ->Args({1920, 1080, 0, 1, 0})
    ->Args({1920, 1080, 0, 2, 0})
    ->Args({1920, 1080, 1, 0, 0})
    ->Args({1920, 1080, 1, 1, 0})
    ->Args({0, 0, 0, 0, 1})
    ->Args({1920, 1080, 0, 0, 1})
    ->Args({1920, 1080, 0, 2, 1})
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->MinTime(2.0);

// Where the time of a 1920 x 1080 full screen goes, one step at a time, over SDL directly on
// a private Xvfb: range(0) = 0 clears and shows an empty screen (the floor: the buffer swap
// and the X server's copy), 1 uploads the picture and draws it to the fitted rectangle with
// nearest neighbours, 2 the same smoothly, 3 enlarges it into the whole-multiple target alone,
// 4 is the crisp two-step scale the full screen uses. The label names SDL's render driver and
// the OpenGL renderer behind it (llvmpipe on Xvfb); SDL_RENDER_DRIVER picks another driver.
void BM_PresentXvfbStep(benchmark::State& state)
{
    XvfbServer server("1920x1080x24");
    if (server.display.empty()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    setenv("DISPLAY", server.display.c_str(), 1);
    const char* oldDriver = std::getenv("SDL_VIDEODRIVER");
    const std::string keptDriver = oldDriver ? oldDriver : "";
    setenv("SDL_VIDEODRIVER", "x11", 1);
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 1920, 1080,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS | SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    if (!renderer) {
        state.SkipWithError("no renderer");
    } else {
        SDL_RendererInfo info;
        SDL_GetRendererInfo(renderer, &info);
        std::string label = info.name;
        using GetString = const unsigned char* (*)(unsigned);
        auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        const unsigned char* glRenderer = std::strncmp(info.name, "opengl", 6) == 0 && getString
                                              ? getString(0x1F01) // GL_RENDERER
                                              : nullptr;
        if (glRenderer)
            label += std::string(" / ") + reinterpret_cast<const char*>(glRenderer);
        SDL_Texture* picture =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 512, 384);
        SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
        int outputWidth = 0;
        int outputHeight = 0;
        SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight);
        const SDL_Rect target = SdlScaling::fit(512, 384, outputWidth, outputHeight, false);
        const int multiple = std::max(1, SdlScaling::prescale(512, 384, target));
        SDL_Texture* enlarged = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                                  512 * multiple, 384 * multiple);
        SDL_Texture* stage = nullptr;
        std::vector<uint32_t> frame = makeFrame();
        const int step = static_cast<int>(state.range(0));
        for (auto _ : state) {
            if (step != 0) {
                void* pixels = nullptr;
                int pitch = 0;
                SDL_LockTexture(picture, nullptr, &pixels, &pitch);
                for (int y = 0; y < 384; ++y)
                    std::memcpy(static_cast<uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * pitch,
                                &frame[static_cast<size_t>(y) * 512], 512 * 4);
                SDL_UnlockTexture(picture);
            }
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            if (step == 4) {
                SdlScaling::draw(renderer, picture,
                                 CrispPlacement::place(512, 384, 0, 0, outputWidth, outputHeight, false), stage);
            } else if (step == 3) {
                SDL_SetTextureScaleMode(picture, SDL_ScaleModeNearest);
                SDL_SetRenderTarget(renderer, enlarged);
                SDL_RenderCopy(renderer, picture, nullptr, nullptr);
                SDL_SetRenderTarget(renderer, nullptr);
                SDL_RenderClear(renderer);
            } else {
                SDL_RenderClear(renderer);
                if (step != 0) {
                    SDL_SetTextureScaleMode(picture, step == 1 ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
                    SDL_RenderCopy(renderer, picture, nullptr, &target);
                }
            }
            SDL_RenderPresent(renderer);
        }
        static const char* const steps[] = {"empty clear + present", "nearest to the fit", "linear to the fit",
                                            "nearest into the whole multiple", "crisp (both steps)"};
        state.SetLabel(std::string(steps[step]) + ", " + label);
        if (stage)
            SDL_DestroyTexture(stage);
        SDL_DestroyTexture(enlarged);
        SDL_DestroyTexture(picture);
        SDL_DestroyRenderer(renderer);
    }
    if (window)
        SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (keptDriver.empty())
        unsetenv("SDL_VIDEODRIVER");
    else
        setenv("SDL_VIDEODRIVER", keptDriver.c_str(), 1);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PresentXvfbStep)
    ->DenseRange(0, 4)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->MinTime(2.0);

// The CPU path's scaling alone, as a 1920 x 1080 screen takes it: the frame's rows of the 512 x 288 part on show
// (range(0) = 0), or all of it (1), next to a plain copy of the frame's output rows (2) as the anchor.
void BM_ScaleOnCpu(benchmark::State& state)
{
    std::vector<uint32_t> source = makeFrame();
    std::vector<uint32_t> target(1920 * 1080);
    std::vector<uint32_t> copied(1920 * 1080, 0x123456u);
    CrispScaler scaler(512, 288, 1920, 1080);
    int top = 0;
    int bottom = 1080;
    if (state.range(0) != 1)
        scaler.rowsReading(16, 272, top, bottom);
    for (auto _ : state) {
        if (state.range(0) == 2)
            std::memcpy(target.data() + static_cast<size_t>(top) * 1920, copied.data(),
                        static_cast<size_t>(bottom - top) * 1920 * 4);
        else
            scaler.scaleRows(source.data(), 512 * 4, target.data(), 1920 * 4, top, bottom);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    static const char* const labels[] = {"frame rows", "whole screen", "memcpy of the frame's rows"};
    state.SetLabel(labels[state.range(0)]);
    state.SetItemsProcessed(state.iterations() * (bottom - top) * 1920);
}
BENCHMARK(BM_ScaleOnCpu)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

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
