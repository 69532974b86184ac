// Still frames, plain and gentle, over the show itself and over a small show of the test's own
// whose picture is inverted eight times a second from 1 s to 2 s: a frame at T is the same drawn
// alone or after other times, the gentle one differs from the plain one only where the filter
// softens, and the exporter at the stills' rate writes the same frames.

#include "flash/GentleStill.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "effects/OffscreenStage.h"
#include "support/Archive.h"
#include "support/ArchiveDirectory.h"
#include "support/Image32.h"
#include "support/ShowData.h"
#include "tests/export/ExportTestSupport.h"
#include "tools/export/Exporter.h"

namespace {

using ExportTest::TempDir;

// The tunnel turns under an inverter switched on and off every sixteenth of a second.
const char* const FLASHING = "<script>\n"
                             "<effect name=\"tunnel\" start=\"0\" end=\"3.5\"/>\n"
                             "<effect name=\"invert\" start=\"0\" end=\"3.5\">\n"
                             "<trigger name=\"mode\" value=\"invert\" start=\"1\" repeat=\"8\" delay=\"0.125\"/>\n"
                             "<trigger name=\"mode\" value=\"normal\" start=\"1.0625\" repeat=\"8\" delay=\"0.125\"/>\n"
                             "</effect>\n"
                             "</script>\n";
constexpr double FLASH_FROM = 1.0, FLASH_TO = 2.0, FLASHING_LENGTH = 3.5;

// The colours: what is shown and written. The alpha byte is neither, and some effects leave in
// it whatever their buffers held.
std::vector<uint32_t> colours(const Helper::Image32& frame)
{
    std::vector<uint32_t> all;
    for (int y = 0; y < frame.getHeight(); ++y)
        for (int x = 0; x < frame.getWidth(); ++x)
            all.push_back(frame.getRow(y)[x] & 0x00FFFFFFu);
    return all;
}

// A stage of its own over a show's data, gentle or not, asked for one time after another.
class Stills {
public:
    Stills(const std::filesystem::path& data, bool gentle) : archive(Helper::ShowData::open(data)), stage(*archive)
    {
        stage.loadScript();
        if (gentle)
            filter = std::make_unique<GentleStill>(stage);
    }
    std::vector<uint32_t> at(double time)
    {
        EXPECT_TRUE(stage.runTo(time)) << time;
        return colours(stage.getFrame());
    }

private:
    std::unique_ptr<Helper::Archive> archive;
    OffscreenStage stage;
    std::unique_ptr<GentleStill> filter;
};

std::string label(bool gentle, double time)
{
    return std::string(gentle ? "gentle" : "plain") + " at " + std::to_string(time);
}

// Each time drawn after the ones before it equals the same time drawn by a stage of its own.
void expectChainedEqualAlone(const std::filesystem::path& data, bool gentle, const std::vector<double>& times)
{
    Stills chained(data, gentle);
    for (const double time : times) {
        const std::vector<uint32_t> frame = chained.at(time);
        EXPECT_TRUE(frame == Stills(data, gentle).at(time)) << label(gentle, time);
    }
}

class GentleStillTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        flashing = std::make_unique<TempDir>();
        ExportTest::makeDataFolder(flashing->path, FLASHING, nullptr);
    }
    static void TearDownTestSuite() { flashing.reset(); }

    static std::unique_ptr<TempDir> flashing;
};

std::unique_ptr<TempDir> GentleStillTest::flashing;

TEST_F(GentleStillTest, TheShowsFramesAreTheSameAloneAndAfterOthers)
{
    // Ticks, times between ticks, and a time falling back; the effects that remember what they
    // did run from 50.5 s on.
    const std::vector<double> times = {16.2, 50.0, 50.5, 50.513, 52.0, 52.02, 51.0, 56.0};
    for (const bool gentle : {false, true})
        expectChainedEqualAlone(ExportTest::DATA, gentle, times);
}

TEST_F(GentleStillTest, GentleFramesAreTheSameAloneAndAfterOthersWhereTheFilterActs)
{
    const std::vector<double> times = {1.3, 1.52, 1.531, 1.1, 1.9, 1.9};
    expectChainedEqualAlone(flashing->path, true, times);
}

TEST_F(GentleStillTest, GentleDiffersFromPlainOnlyWhileTheFlashingIsInTheLastSecond)
{
    Stills plain(flashing->path, false), gentle(flashing->path, true);
    int softened = 0;
    for (long tick = 0; tick / OffscreenStage::RUN_FPS < FLASHING_LENGTH; ++tick) {
        const double time = static_cast<double>(tick) / OffscreenStage::RUN_FPS;
        const bool same = plain.at(time) == gentle.at(time);
        softened += !same;
        if (time < FLASH_FROM || time >= FLASH_TO + 1.0) {
            EXPECT_TRUE(same) << time;
        }
    }
    EXPECT_GT(softened, 0);
}

TEST_F(GentleStillTest, TheExporterAtTheStillsRateWritesTheStillFrames)
{
    constexpr int FPS = static_cast<int>(OffscreenStage::RUN_FPS);
    for (const bool gentle : {false, true}) {
        TempDir out;
        std::vector<std::string> args = {"--data", flashing->path.string(), "--size",   "512x256",
                                         "--fps",  std::to_string(FPS),     "--frames", (out.path / "frames").string()};
        if (gentle)
            args.insert(args.begin(), "--gentle");
        const ExportTest::ProgramRun run = ExportTest::runExport(args, out.path);
        ASSERT_EQ(run.status, 0) << run.errors;

        Helper::ArchiveDirectory written((out.path / "frames").string(), true);
        Stills stills(flashing->path, gentle);
        const long frames = Exporter::frameCount(0.0, FLASHING_LENGTH, FPS);
        // Every other frame keeps the test short; those in the flashing all.
        for (long n = 0; n < frames; n += (n >= FLASH_FROM * FPS && n < FLASH_TO * FPS) ? 1 : 2) {
            Helper::Image32 exported;
            written.loadImage(exported, Exporter::frameName(n));
            EXPECT_TRUE(stills.at(Exporter::frameTime(0.0, n, FPS)) == colours(exported))
                << label(gentle, Exporter::frameTime(0.0, n, FPS));
        }
    }
}

} // namespace
