// quillmarsh-export's speed: 10 s of the show at 1080p60 with the default preset, written to a
// temporary MP4, and the parts of one frame on their own (render, crisp scale, encode). The
// whole-show estimate is the show's length over the measured frame rate. Needs build/dist
// (target demo_data).
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

extern "C" {
#include <libavutil/log.h>
}

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "effects/OffscreenStage.h"
#include "support/Archive.h"
#include "support/CrispScaler.h"
#include "support/Image32.h"
#include "support/ShowData.h"
#include "tests/common/ScratchFolder.h"
#include "timeline/Script.h"
#include "tools/export/ExportOptions.h"
#include "tools/export/Exporter.h"
#include "tools/export/VideoEncoder.h"

namespace {

const std::string DIST = std::string(QUILL_BINARY_DIR) + "/dist";
// A busy stretch: tunnel, flares and the meter.
constexpr double FROM = 16.0;
constexpr double SECONDS = 10.0;

// CPU seconds of every thread of the process (the encoder works on threads of its own).
double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double showLength()
{
    auto archive = Helper::ShowData::open(DIST);
    OffscreenStage stage(*archive);
    return stage.loadScript().getLength();
}

void BM_Export10sAt1080p60(benchmark::State& state)
{
    const ScratchFolder scratch;
    const std::filesystem::path folder = scratch.path();
    ExportOptions options;
    options.dataDir = DIST;
    options.output = (folder / "bench.mp4").string();
    options.container = "mp4";
    options.from = FROM;
    options.to = FROM + SECONDS;
    options.force = true;
    const std::atomic<bool> stop{false};
    std::FILE* quiet = std::fopen("/dev/null", "w");
    av_log_set_level(AV_LOG_ERROR);
    double seconds = 0.0, cpu = 0.0;
    for (auto _ : state) {
        const double cpuStart = processCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        Exporter(options, stop).run(quiet, false);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpu = processCpuSeconds() - cpuStart;
    }
    std::fclose(quiet);
    const double frames = SECONDS * options.fps;
    const double show = showLength();
    state.counters["fps"] = frames / seconds;
    // Wall time per second of show: 2 or less meets the goal.
    state.counters["x_realtime"] = seconds / SECONDS;
    state.counters["show_estimate_s"] = show * seconds / SECONDS;
    // The same on two cores of its own: the work of all threads spread over both. On a shared
    // machine the wall figures above say more about the neighbours than about the exporter.
    const unsigned cores = std::max(1u, std::min(2u, std::thread::hardware_concurrency()));
    state.counters["cpu_s"] = cpu;
    state.counters["x_realtime_2cores"] = cpu / cores / SECONDS;
    state.counters["show_estimate_2cores_s"] = show * cpu / cores / SECONDS;
    state.counters["MB_per_10s"] = static_cast<double>(std::filesystem::file_size(folder / "bench.mp4")) / 1e6;
}
BENCHMARK(BM_Export10sAt1080p60)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_RenderFrame(benchmark::State& state)
{
    auto archive = Helper::ShowData::open(DIST);
    OffscreenStage stage(*archive);
    Script& script = stage.loadScript();
    long n = 0;
    for (auto _ : state)
        script.update(FROM + static_cast<double>(n++ % 600) / 60.0);
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond);

void BM_CrispScale1080p(benchmark::State& state)
{
    Helper::Image32 source(512, 256), target(1920, 1080);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 512; ++x)
            source.getRow(y)[x] = static_cast<uint32_t>(x * 2654435761u ^ y * 40503u);
    CrispScaler scaler(512, 256, 1920, 1080);
    for (auto _ : state) {
        scaler.scale(source, target);
        benchmark::DoNotOptimize(target.getPixels());
    }
}
BENCHMARK(BM_CrispScale1080p)->Unit(benchmark::kMillisecond);

// Colour conversion and H.264 (default settings) of rendered frames, without the music.
void BM_Encode1080p(benchmark::State& state)
{
    const ScratchFolder scratch;
    const std::filesystem::path folder = scratch.path();
    auto archive = Helper::ShowData::open(DIST);
    OffscreenStage stage(*archive);
    Script& script = stage.loadScript();
    CrispScaler scaler(512, 256, 1920, 1080);
    std::vector<std::unique_ptr<Helper::Image32>> frames;
    for (int n = 0; n < 60; ++n) {
        script.update(FROM + n / 60.0);
        frames.push_back(std::make_unique<Helper::Image32>(1920, 1080));
        scaler.scale(stage.getFrame(), *frames.back());
    }
    VideoEncoder::Settings settings;
    settings.path = (folder / "encode.mp4").string();
    settings.container = "mp4";
    settings.width = 1920;
    settings.height = 1080;
    settings.fps = 60;
    settings.crf = ExportOptions::DEFAULT_CRF;
    settings.preset = ExportOptions::DEFAULT_PRESET;
    settings.tune = ExportOptions::DEFAULT_TUNE;
    settings.audio = false;
    {
        VideoEncoder encoder(settings);
        size_t n = 0;
        for (auto _ : state)
            encoder.addVideo(*frames[n++ % frames.size()]);
        encoder.finish();
    }
}
BENCHMARK(BM_Encode1080p)->Iterations(300)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

} // namespace

BENCHMARK_MAIN();
