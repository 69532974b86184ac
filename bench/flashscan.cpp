// check's quick flash scan against what "flashes" does, over the same ten seconds of the shipped
// show's pictures: the scan renders at 12 frames a second and measures quarter-size frames,
// flashes renders at 60 and measures them whole. The scan is meant to cost a tenth or less.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "effects/OffscreenStage.h"
#include "flash/FlashAnalyser.h"
#include "support/Archive.h"
#include "support/Blob.h"
#include "support/ShowData.h"
#include "timeline/Script.h"
#include "tools/script/FlashReport.h"
#include "tools/script/QuickFlashScan.h"

namespace {

// Busy effects under an inverter that flips on every beat.
const std::string SCRIPT = "<script>"
                           "<effect name=\"tunnel\" start=\"0\" end=\"5\"/>"
                           "<effect name=\"credits\" start=\"5\" end=\"10\"/>"
                           "<effect name=\"water\" start=\"5\" end=\"10\"/>"
                           "<effect name=\"invert\" start=\"0\" end=\"10\">"
                           "<trigger name=\"mode\" value=\"invert\" repeat=\"20\" delay=\"0.5\"/>"
                           "<trigger name=\"mode\" value=\"normal\" start=\"0.25\" repeat=\"20\" delay=\"0.5\"/>"
                           "</effect></script>";

std::unique_ptr<Helper::Archive> showData()
{
    return Helper::ShowData::open(std::filesystem::path(QUILL_BINARY_DIR) / "data");
}

void BM_FlashesFullSize(benchmark::State& state)
{
    const std::unique_ptr<Helper::Archive> archive = showData();
    const Helper::Blob text(SCRIPT.data(), static_cast<int32_t>(SCRIPT.size()));
    for (auto _ : state) {
        OffscreenStage stage(*archive);
        stage.getScriptSlot() = stage.readScript(text);
        FlashAnalyser analyser;
        for (long n = 0;; ++n) {
            const double time = static_cast<double>(n) / FlashReport::FPS;
            if (!stage.runTo(time, FlashReport::FPS))
                break;
            benchmark::DoNotOptimize(analyser.add(stage.getFrame(), time));
        }
    }
}
BENCHMARK(BM_FlashesFullSize)->Unit(benchmark::kMillisecond);

void BM_CheckQuickScan(benchmark::State& state)
{
    const std::unique_ptr<Helper::Archive> archive = showData();
    const Helper::Blob text(SCRIPT.data(), static_cast<int32_t>(SCRIPT.size()));
    for (auto _ : state)
        benchmark::DoNotOptimize(QuickFlashScan::scan(*archive, text));
}
BENCHMARK(BM_CheckQuickScan)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
