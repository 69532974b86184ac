// What the authoring tools add to a frame: one look at the watched script (a stat() call),
// and the time line's text; and what reading a saved script again costs.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/ScriptWatcher.h"
#include "app/TimeLine.h"
#include "effects/EffectRoster.h"
#include "effects/ScriptChecker.h"
#include "support/XmlParser.h"
#include "timeline/Script.h"

namespace {

std::string shippedScript()
{
    std::ifstream in(std::filesystem::path(QUILL_SOURCE_DIR) / "data-src" / "script.kzml", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void BM_WatcherLookUnchanged(benchmark::State& state)
{
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "quill-bench-script.kzml";
    std::ofstream(file, std::ios::binary) << shippedScript();
    ScriptWatcher watcher(file);
    for (auto _ : state)
        benchmark::DoNotOptimize(watcher.poll());
    std::filesystem::remove(file);
}
BENCHMARK(BM_WatcherLookUnchanged);

void BM_ReadScriptAgain(benchmark::State& state)
{
    const std::string text = shippedScript();
    for (auto _ : state) {
        Helper::XmlParser parser;
        parser.parseXml(Helper::Blob(text.data(), static_cast<int32_t>(text.size())));
        Script script(parser);
        script.settleTriggers(60.0);
        benchmark::DoNotOptimize(script.getLength());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReadScriptAgain);

// What a reload costs the frame loop now that the judge reads the script too (the parse is
// part of it), beside the plain read above.
void BM_JudgeScript(benchmark::State& state)
{
    const std::string text = shippedScript();
    const ScriptChecker checker(EffectRoster::standard());
    for (auto _ : state)
        benchmark::DoNotOptimize(checker.check(Helper::Blob(text.data(), static_cast<int32_t>(text.size()))));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_JudgeScript);

void BM_TimeLineText(benchmark::State& state)
{
    const std::string text = shippedScript();
    Helper::XmlParser parser;
    parser.parseXml(Helper::Blob(text.data(), static_cast<int32_t>(text.size())));
    Script script(parser);
    double t = 0.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(TimeLine::text(t, script));
        t = t > 140.0 ? 0.0 : t + 0.017;
    }
}
BENCHMARK(BM_TimeLineText);

} // namespace

BENCHMARK_MAIN();
