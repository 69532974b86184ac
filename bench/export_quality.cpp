// quillmarsh-export's picture quality and what it costs: the whole show exported at 1280x720
// and 1920x1080 with the encoder settings of before (CRF 18, superfast, no tuning) and with
// today's defaults, in one run. Every decoded frame is compared with the exporter's own
// picture of that frame (the crisp-scaled canvas its --frames option writes as PNG): both
// are brought back to 512 x 256 by area over the picture's rectangle, and their BT.709 luma
// compared. Reports the worst frame's PSNR, the mean, and the CPU time of each export; the
// speed cost is the ratio of cpu_s between the two settings at the same size. Needs
// build/dist (target demo_data).
//
// The environment narrows a run: QUILL_QUALITY_DATA (a data folder instead of the shipped
// show), QUILL_QUALITY_FPS (default 30), QUILL_QUALITY_FROM and
// QUILL_QUALITY_TO (seconds, default the whole show), and QUILL_QUALITY_TRY="CRF,PRESET,TUNE"
// adds those settings as a third candidate.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "effects/OffscreenStage.h"
#include "effects/Random.h"
#include "support/Archive.h"
#include "support/CrispScaler.h"
#include "support/Image32.h"
#include "support/Show.h"
#include "support/ShowData.h"
#include "tests/common/ScratchFolder.h"
#include "tests/export/ExportTestSupport.h"
#include "timeline/Script.h"
#include "tools/export/ExportOptions.h"
#include "tools/export/Exporter.h"

namespace {

const std::string DIST = std::string(QUILL_BINARY_DIR) + "/dist";

std::string dataFolder()
{
    const char* chosen = std::getenv("QUILL_QUALITY_DATA");
    return chosen ? chosen : DIST;
}
constexpr int SMALL_WIDTH = Show::FRAME_WIDTH;
constexpr int SMALL_HEIGHT = Show::FRAME_HEIGHT;

struct Candidate {
    std::string name;
    int crf;
    std::string preset;
    std::string tune;
};

std::vector<Candidate> candidates()
{
    std::vector<Candidate> list = {
        {"before", 18, "superfast", "none"},
        {"default", ExportOptions::DEFAULT_CRF, ExportOptions::DEFAULT_PRESET, ExportOptions::DEFAULT_TUNE},
    };
    if (const char* tried = std::getenv("QUILL_QUALITY_TRY")) {
        std::stringstream fields(tried);
        Candidate extra{"tried", 0, "", ""};
        std::string crf;
        std::getline(fields, crf, ',');
        std::getline(fields, extra.preset, ',');
        std::getline(fields, extra.tune, ',');
        extra.crf = std::atoi(crf.c_str());
        list.push_back(extra);
    }
    return list;
}

double environmentNumber(const char* name, double fallback)
{
    const char* text = std::getenv(name);
    return text ? std::atof(text) : fallback;
}

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Averages a plane over the picture's rectangle down to 512 x 256: each small pixel is the
// mean of the area it covers, source pixels cut by its edges counted by the part inside.
class AreaReducer {
public:
    explicit AreaReducer(const Helper::Rect& rectangle)
        : picture(rectangle), across(weights(rectangle.width, SMALL_WIDTH)),
          down(weights(rectangle.height, SMALL_HEIGHT))
    {}

    // plane: one value per pixel of the full frame, rows `stride` values apart.
    std::vector<double> reduce(const std::vector<double>& plane, int stride) const
    {
        std::vector<double> rows(static_cast<size_t>(picture.height) * SMALL_WIDTH, 0.0);
        for (int y = 0; y < picture.height; ++y) {
            const double* in = plane.data() + static_cast<size_t>(picture.y + y) * stride + picture.x;
            double* out = rows.data() + static_cast<size_t>(y) * SMALL_WIDTH;
            for (const Weight& w : across)
                out[w.out] += w.share * in[w.in];
        }
        std::vector<double> small(static_cast<size_t>(SMALL_WIDTH) * SMALL_HEIGHT, 0.0);
        for (const Weight& w : down) {
            const double* in = rows.data() + static_cast<size_t>(w.in) * SMALL_WIDTH;
            double* out = small.data() + static_cast<size_t>(w.out) * SMALL_WIDTH;
            for (int x = 0; x < SMALL_WIDTH; ++x)
                out[x] += w.share * in[x];
        }
        return small;
    }

private:
    struct Weight {
        int in;
        int out;
        double share;
    };
    static std::vector<Weight> weights(int large, int small)
    {
        std::vector<Weight> result;
        const double step = static_cast<double>(large) / small;
        for (int out = 0; out < small; ++out) {
            const double left = out * step, right = (out + 1) * step;
            for (int in = static_cast<int>(left); in < large && in < right; ++in) {
                const double overlap = std::min<double>(in + 1, right) - std::max<double>(in, left);
                if (overlap > 0.0)
                    result.push_back({in, out, overlap / step});
            }
        }
        return result;
    }

    Helper::Rect picture;
    std::vector<Weight> across;
    std::vector<Weight> down;
};

// BT.709 luma in limited range, as the video is tagged.
double lumaOf(uint32_t pixel)
{
    const double r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return 16.0 + 219.0 / 255.0 * (0.2126 * r + 0.7152 * g + 0.0722 * b);
}

double psnr(const std::vector<double>& a, const std::vector<double>& b)
{
    double squares = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
        squares += (a[i] - b[i]) * (a[i] - b[i]);
    const double mse = squares / static_cast<double>(a.size());
    return mse == 0.0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

void BM_ExportQuality(benchmark::State& state)
{
    const int height = static_cast<int>(state.range(0));
    const int width = height * 16 / 9;
    const std::vector<Candidate> all = candidates();
    if (state.range(1) >= static_cast<int64_t>(all.size())) {
        state.SkipWithError("no such candidate (set QUILL_QUALITY_TRY)");
        for (auto _ : state) {
        }
        return;
    }
    const Candidate& candidate = all[static_cast<size_t>(state.range(1))];
    state.SetLabel(candidate.name + ": crf " + std::to_string(candidate.crf) + " " + candidate.preset + " tune " +
                   candidate.tune);

    const ScratchFolder scratch;
    const std::filesystem::path folder = scratch.path();
    ExportOptions options;
    options.dataDir = dataFolder();
    options.output = (folder / "quality.mp4").string();
    options.container = "mp4";
    options.fps = static_cast<int>(environmentNumber("QUILL_QUALITY_FPS", 30));
    options.width = width;
    options.height = height;
    options.from = environmentNumber("QUILL_QUALITY_FROM", 0.0);
    if (std::getenv("QUILL_QUALITY_TO"))
        options.to = environmentNumber("QUILL_QUALITY_TO", 0.0);
    options.crf = candidate.crf;
    options.preset = candidate.preset;
    options.tune = candidate.tune;
    options.force = true;
    const std::atomic<bool> stop{false};
    std::FILE* quiet = std::fopen("/dev/null", "w");
    av_log_set_level(AV_LOG_ERROR);

    double cpu = 0.0;
    for (auto _ : state) {
        const double start = processCpuSeconds();
        resetRandom();
        Exporter(options, stop).run(quiet, false);
        cpu = processCpuSeconds() - start;
    }
    std::fclose(quiet);

    // The exporter's own frames again, in the same order from the same start.
    resetRandom();
    const std::filesystem::path data = Exporter::dataFolder(options.dataDir, {});
    auto archive = Helper::ShowData::open(data);
    OffscreenStage stage(*archive);
    Script& script = stage.loadScript();
    CrispScaler scaler(SMALL_WIDTH, SMALL_HEIGHT, width, height);
    Helper::Image32 canvas(width, height);
    const AreaReducer reducer(scaler.getPicture());
    std::vector<double> expectedPlane(static_cast<size_t>(width) * height), decodedPlane(expectedPlane.size());
    long n = 0, worstFrame = -1;
    double worst = 1e9, sum = 0.0;
    long below = 0;
    ExportTest::MediaFile(options.output).decode(AVMEDIA_TYPE_VIDEO, [&](const AVFrame& frame, double) {
        script.update(Exporter::frameTime(options.from, n, options.fps));
        scaler.scale(stage.getFrame(), canvas);
        for (int y = 0; y < height; ++y) {
            const uint32_t* rendered = canvas.getRow(y);
            const uint8_t* luma = frame.data[0] + static_cast<ptrdiff_t>(y) * frame.linesize[0];
            for (int x = 0; x < width; ++x) {
                expectedPlane[static_cast<size_t>(y) * width + x] = lumaOf(rendered[x]);
                decodedPlane[static_cast<size_t>(y) * width + x] = luma[x];
            }
        }
        const std::vector<double> expected = reducer.reduce(expectedPlane, width);
        const std::vector<double> decoded = reducer.reduce(decodedPlane, width);
        const double value = psnr(expected, decoded);
        sum += value;
        below += value < 35.0;
        if (value < worst) {
            worst = value;
            worstFrame = n;
        }
        ++n;
    });
    state.counters["frames"] = static_cast<double>(n);
    state.counters["worst_psnr_db"] = worst;
    state.counters["worst_frame"] = static_cast<double>(worstFrame);
    state.counters["worst_s"] = Exporter::frameTime(options.from, worstFrame, options.fps);
    state.counters["mean_psnr_db"] = n > 0 ? sum / static_cast<double>(n) : 0.0;
    state.counters["frames_below_35db"] = static_cast<double>(below);
    state.counters["cpu_s"] = cpu;
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(options.output)) / 1e6;
}
BENCHMARK(BM_ExportQuality)
    ->ArgsProduct({{720, 1080}, {0, 1, 2}})
    ->ArgNames({"height", "settings"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

} // namespace

BENCHMARK_MAIN();
