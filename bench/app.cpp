// The whole program over SDL's headless drivers with vsync off, from build/dist: the time from
// start-up to the first presented frame, and the frame rate of a full run (the clock is the
// music's, so a full run lasts as long as the script).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "app/Demo.h"
#include "platform/ProcessCommandLine.h"
#include "platform/SdlPlatform.h"
#include "timeline/Script.h"

namespace {

// build/bench/bench_app -> build/dist
std::filesystem::path distFolder()
{
    return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "dist";
}

DemoServices headlessServices(const std::string& commandLine)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::filesystem::current_path(distFolder());
    SdlPlatform::instance().setVsync(false);
    DemoServices services = DemoServices::system();
    services.commandLine = commandLine;
    return services;
}

void BM_StartupToFirstFrame(benchmark::State& state)
{
    const DemoServices services = headlessServices("/skipconfig");
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        Demo demo(services);
        if (!demo.start() || demo.frame()) {
            state.SkipWithError("the presentation did not start");
            return;
        }
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
        demo.teardown();
    }
}
BENCHMARK(BM_StartupToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Frames per second over the whole script, and the slowest 16-second stretch.
void BM_FullRun(benchmark::State& state)
{
    const DemoServices services = headlessServices("/skipconfig");
    for (auto _ : state) {
        Demo demo(services);
        if (!demo.start()) {
            state.SkipWithError("the presentation did not start");
            return;
        }
        std::map<int, int> framesPerStretch;
        int frames = 0;
        const auto begin = std::chrono::steady_clock::now();
        while (!demo.frame()) {
            ++frames;
            ++framesPerStretch[static_cast<int>(demo.getFrameTime() / 16.0)];
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        const double length = demo.getScript()->getLength();
        demo.teardown();
        state.counters["frames"] = frames;
        state.counters["fps"] = frames / seconds;
        double slowest = 1e30;
        for (const auto& [stretch, count] : framesPerStretch) {
            if (stretch * 16.0 + 16.0 <= length)
                slowest = std::min(slowest, count / 16.0);
        }
        state.counters["slowest16s_fps"] = slowest;
    }
}
BENCHMARK(BM_FullRun)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
