// Start-up cost of the RAR archive as it grows: opening (reading the directory), reading the
// files a start-up reads, and the whole in-process start-up of the effects over the demo's
// data packed with 20,000 extra entries. "ByName" reads find each file by a fresh walk of the
// archive, the way every read went before files remembered their entry; the plain reads go
// straight to the entry. Run from the source tree after building demo_data, so that
// build/data holds the demo's files (without them the demo benchmarks are skipped).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "effects/OffscreenStage.h"
#include "support/Archive.h"
#include "support/ArchiveDirectory.h"
#include "support/ArchiveRAR.h"
#include "support/Blob.h"
#include "support/ShowData.h"
#include "tests/common/ScratchFolder.h"
#include "timeline/Script.h"
#include "tools/rar/RarWriter.h"

namespace {

namespace fs = std::filesystem;

constexpr int PICTURES = 60;
constexpr int PICTURE_BYTES = 32 * 1024;

std::string pictureName(int i) { return "pictures/p" + std::to_string(i) + ".bin"; }

// Filler entries like an author's leftovers: small files in many folders.
void addFiller(RarWriter& writer, int count)
{
    const std::string bytes(100, 'f');
    char name[48];
    for (int i = 0; i < count; ++i) {
        std::snprintf(name, sizeof name, "filler/d%03d/f%05d.txt", i % 200, i);
        writer.addFile(name, bytes.data(), bytes.size(), 0);
    }
}

// The archives, made once per run in a temporary directory.
class Archives {
public:
    static Archives& get()
    {
        static Archives archives;
        return archives;
    }

    // entries filler entries with the pictures spread among them.
    const std::string& synthetic(int entries)
    {
        std::string& path = made[entries];
        if (!path.empty())
            return path;
        path = dir + "/synthetic-" + std::to_string(entries) + ".rar";
        RarWriter writer(path);
        const std::string picture(PICTURE_BYTES, 'p');
        for (int i = 0; i < PICTURES; ++i) {
            writer.addFile(pictureName(i), picture.data(), picture.size(), 0);
            addFiller(writer, entries / PICTURES);
        }
        writer.finish();
        return path;
    }

    // The demo's files (from build/data), with extra filler entries after them; "" without
    // the demo's data.
    const std::string& demo(int extra)
    {
        std::string& path = demoMade[extra];
        if (!path.empty() || !fs::is_directory("build/data"))
            return path;
        path = dir + "/demo-" + std::to_string(extra) + ".rar";
        Helper::ArchiveDirectory data("build/data", true);
        RarWriter writer(path);
        for (int i = 0; i < data.getFileCount(); ++i) {
            const Helper::File& file = data.getFile(i);
            writer.addFile(file.getName(), file.get(), 0);
        }
        addFiller(writer, extra);
        writer.finish();
        return path;
    }

private:
    Archives() = default;

    ScratchFolder folder;
    std::string dir = folder.path();
    std::map<int, std::string> made;
    std::map<int, std::string> demoMade;
};

void openArchive(benchmark::State& state)
{
    const std::string& path = Archives::get().synthetic(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Helper::ArchiveRAR archive(path, "");
        benchmark::DoNotOptimize(archive.getFileCount());
    }
}

void readPictures(benchmark::State& state)
{
    const std::string& path = Archives::get().synthetic(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Helper::ArchiveRAR archive(path, "");
        for (int i = 0; i < PICTURES; ++i)
            benchmark::DoNotOptimize(archive.getFile(pictureName(i)).get().getSize());
    }
}

void readPicturesByName(benchmark::State& state)
{
    const std::string& path = Archives::get().synthetic(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Helper::ArchiveRAR archive(path, "");
        for (int i = 0; i < PICTURES; ++i) {
            Helper::Blob blob;
            if (!Helper::ArchiveRAR::extract(blob, pictureName(i), path, ""))
                state.SkipWithError("extraction failed");
            benchmark::DoNotOptimize(blob.getSize());
        }
    }
}

// From opening the archive to the script loaded and all nineteen effects built: start-up up
// to the first frame, less the display and the music.
void demoStartUp(benchmark::State& state)
{
    const std::string& path = Archives::get().demo(static_cast<int>(state.range(0)));
    if (path.empty()) {
        state.SkipWithError("build/data is missing: build demo_data and run from the source tree");
        return;
    }
    for (auto _ : state) {
        std::unique_ptr<Helper::Archive> archive = Helper::ShowData::open(path);
        OffscreenStage stage(*archive);
        benchmark::DoNotOptimize(&stage.loadScript());
    }
}

} // namespace

BENCHMARK(openArchive)->Arg(100)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(readPictures)->Arg(100)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(readPicturesByName)->Arg(100)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(demoStartUp)->Arg(0)->Arg(20000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
