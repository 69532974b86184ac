// The whole program over SDL's headless drivers with vsync off, from build/dist: the time from
// start-up to the first presented frame, and the frame times of a full run (the clock is the
// music's, so a full run lasts as long as the script).
//
//   build/bench/bench_app --benchmark_filter=FullRun
//   build/bench/bench_app --benchmark_filter=HeavyStretch   (100 s to 110 s only)
//   QUILL_BLIT=portable build/bench/bench_app ...   (the portable pixel routines)

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/Demo.h"
#include "app/DesktopServices.h"
#include "platform/ProcessCommandLine.h"
#include "platform/sdl/SdlPlatform.h"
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
    DemoServices services = DesktopServices::make();
    services.commandLine = commandLine;
    return services;
}

double threadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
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

// The whole script: the frame rate, the median time of a frame's work (drawing and
// presenting), and the mean frame time of the slowest second of the show, which is what the
// viewer notices. The run's peak resident memory comes along. Mode 0 runs full screen (SDL's
// dummy desktop is 1024 x 768, so presenting includes SDL's software scaling to it); 1 runs in a
// window of the picture's size; 2 runs full screen the old way (/modeswitch: the frame unscaled
// in the middle of the screen).
void BM_FullRun(benchmark::State& state)
{
    static const char* const MODES[] = {"/skipconfig", "/skipconfig /windowed", "/skipconfig /modeswitch"};
    const DemoServices services = headlessServices(MODES[state.range(0)]);
    for (auto _ : state) {
        Demo demo(services);
        if (!demo.start()) {
            state.SkipWithError("the presentation did not start");
            return;
        }
        std::map<int, int> framesPerStretch;
        // Per second of show time: the sum of frame times and the frame count.
        std::map<int, std::pair<double, int>> bySecond;
        // Frame times in steps of 10 microseconds up to 100 ms, for the median: a fixed table,
        // so that the bench does not add to the memory it reports.
        std::vector<int> histogram(10001);
        int frames = 0;
        const auto begin = std::chrono::steady_clock::now();
        // Frame times are the frame loop thread's processor time: what one core spends on a
        // frame, whatever else the machine runs meanwhile (the sound library mixes on threads
        // of its own).
        double last = threadMilliseconds();
        while (!demo.frame()) {
            const double now = threadMilliseconds();
            const double milliseconds = now - last;
            last = now;
            ++frames;
            ++framesPerStretch[static_cast<int>(demo.getFrameTime() / 16.0)];
            auto& [sum, count] = bySecond[static_cast<int>(demo.getFrameTime())];
            sum += milliseconds;
            ++count;
            ++histogram[std::clamp(static_cast<int>(milliseconds * 100.0), 0, 10000)];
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
        double slowestSecond = 0;
        int slowestAt = 0;
        for (const auto& [second, totals] : bySecond) {
            // Whole seconds inside the script only: the last one is cut short.
            if (second + 1.0 <= length && totals.second > 0 && totals.first / totals.second > slowestSecond) {
                slowestSecond = totals.first / totals.second;
                slowestAt = second;
            }
        }
        state.counters["slowest_1s_ms"] = slowestSecond;
        state.counters["slowest_1s_at"] = slowestAt;
        for (int bucket = 0, seen = 0; bucket <= 10000; ++bucket) {
            seen += histogram[bucket];
            if (seen * 2 > frames) {
                state.counters["median_ms"] = bucket / 100.0;
                break;
            }
        }
        struct rusage usage {};
        getrusage(RUSAGE_SELF, &usage);
        state.counters["max_rss_mb"] = usage.ru_maxrss / 1024.0;
    }
}
BENCHMARK(BM_FullRun)->ArgName("mode")->DenseRange(0, 2)->Unit(benchmark::kSecond)->Iterations(1);

// The show's heaviest stretch alone (tunnel, water and blaster at once, around 105 s), for
// profiling and repeated runs: 100 s to 110 s, the mean frame time of each second and of the
// whole stretch. Argument 0 runs full screen as FullRun does (SDL's dummy desktop is larger
// than the screen, so presenting includes SDL's scaling); 1 runs in a window of the screen's
// size, which leaves the drawing and the loop.
void BM_HeavyStretch(benchmark::State& state)
{
    constexpr int FROM = 100;
    constexpr int TO = 110;
    const std::string mode = state.range(0) ? "/skipconfig /windowed" : "/skipconfig";
    const DemoServices services = headlessServices(mode + " /time=" + std::to_string(FROM));
    for (auto _ : state) {
        Demo demo(services);
        if (!demo.start()) {
            state.SkipWithError("the presentation did not start");
            return;
        }
        std::map<int, std::pair<double, int>> bySecond;
        double last = threadMilliseconds();
        while (!demo.frame() && demo.getFrameTime() < TO) {
            const double now = threadMilliseconds();
            auto& [sum, count] = bySecond[static_cast<int>(demo.getFrameTime())];
            sum += now - last;
            ++count;
            last = now;
        }
        demo.teardown();
        double total = 0;
        int frames = 0;
        double slowest = 0;
        for (const auto& [second, totals] : bySecond) {
            if (second < FROM || totals.second == 0)
                continue;
            state.counters["s" + std::to_string(second) + "_ms"] = totals.first / totals.second;
            slowest = std::max(slowest, totals.first / totals.second);
            total += totals.first;
            frames += totals.second;
        }
        state.counters["mean_ms"] = frames > 0 ? total / frames : 0.0;
        state.counters["slowest_1s_ms"] = slowest;
    }
}
BENCHMARK(BM_HeavyStretch)->ArgName("windowed")->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
