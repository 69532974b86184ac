// End to end: a small show of the test's own whose picture is inverted eight times a second is
// exported with and without --gentle, and `quillmarsh-script flashes` judges the results.

#include <gtest/gtest.h>

#include <sstream>

#include "tests/export/ExportTestSupport.h"
#include "tools/export/Exporter.h"

namespace {

using ExportTest::TempDir;

const std::string SCRIPT_TOOL = ExportTest::DIST + "/quillmarsh-script";
constexpr int FPS = 60;
// The picture flashes from 1 s to 2 s; the show lasts 3.5 s.
constexpr int FLASH_FROM = 1 * FPS;
constexpr int FLASH_TO = 2 * FPS;
constexpr int FRAMES = 7 * FPS / 2;

// The tunnel turns under an inverter switched on and off every sixteenth of a second.
const char* const SCRIPT = "<script>\n"
                           "<effect name=\"tunnel\" start=\"0\" end=\"3.5\"/>\n"
                           "<effect name=\"invert\" start=\"0\" end=\"3.5\">\n"
                           "<trigger name=\"mode\" value=\"invert\" start=\"1\" repeat=\"8\" delay=\"0.125\"/>\n"
                           "<trigger name=\"mode\" value=\"normal\" start=\"1.0625\" repeat=\"8\" delay=\"0.125\"/>\n"
                           "</effect>\n"
                           "</script>\n";

struct ToolRun {
    int status = -1;
    std::string output;
};

// The script tool, started directly (no shell), its standard output kept.
ToolRun runScriptTool(std::vector<std::string> args, const std::filesystem::path& scratch)
{
    args.insert(args.begin(), SCRIPT_TOOL);
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const std::filesystem::path outputFile = scratch / "tool-output.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ToolRun run;
    run.status = ExportTest::waitExport(spawned == 0 ? pid : -1);
    run.output = ExportTest::readText(outputFile);
    return run;
}

class GentleExportTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        data = std::make_unique<TempDir>();
        const std::vector<float> silence(static_cast<size_t>(FRAMES) * 44100 * 2 / FPS, 0.0f);
        ExportTest::makeDataFolder(data->path, SCRIPT, &silence);
    }
    static void TearDownTestSuite() { data.reset(); }

    // Exports the whole show at the frame's own size.
    void exportShow(std::vector<std::string> args)
    {
        const std::vector<std::string> common = {"--data", data->path.string(), "--size", "512x256", "--fps", "60"};
        args.insert(args.begin(), common.begin(), common.end());
        const ExportTest::ProgramRun run = ExportTest::runExport(args, folder.path);
        ASSERT_EQ(run.status, 0) << run.errors;
    }

    static std::unique_ptr<TempDir> data;
    TempDir folder;
};

std::unique_ptr<TempDir> GentleExportTest::data;

TEST_F(GentleExportTest, TheShowItselfFailsAndTheReportNamesTheInverter)
{
    const ToolRun run = runScriptTool({"flashes", (data->path / "script.kzml").string()}, folder.path);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("luminance failure"), std::string::npos) << run.output;
    // The inverter's element is on line 3.
    EXPECT_NE(run.output.find("script.kzml:3: invert (0-3.5 s)"), std::string::npos) << run.output;
}

TEST_F(GentleExportTest, AGentleVideoNeitherFailsNorWarns)
{
    exportShow({"--gentle", (folder.path / "gentle.mp4").string()});
    const std::filesystem::path csv = folder.path / "gentle.csv";
    const ToolRun run = runScriptTool(
        {"flashes", "--csv", csv.string(), "--video", (folder.path / "gentle.mp4").string()}, folder.path);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("no flashing that fails or warns"), std::string::npos) << run.output;

    // Every frame of the table passes on both kinds, and the flashing did reach the video.
    std::istringstream table(ExportTest::readText(csv));
    std::string line;
    std::getline(table, line);
    EXPECT_EQ(line, "frame,time,luminance_area,luminance_transitions,red_area,red_transitions,luminance_result,"
                    "red_result");
    int frames = 0, mostTransitions = 0;
    while (std::getline(table, line)) {
        std::vector<std::string> cells;
        std::istringstream fields(line);
        for (std::string cell; std::getline(fields, cell, ',');)
            cells.push_back(cell);
        ASSERT_EQ(cells.size(), 8u) << line;
        EXPECT_EQ(cells[6], "0") << line;
        EXPECT_EQ(cells[7], "0") << line;
        mostTransitions = std::max(mostTransitions, std::stoi(cells[3]));
        ++frames;
    }
    EXPECT_EQ(frames, FRAMES);
    EXPECT_GE(mostTransitions, 1);
}

TEST_F(GentleExportTest, FramesAwayFromTheFlashingAreTheNormalExportsBytes)
{
    exportShow({"--frames", (folder.path / "plain").string()});
    exportShow({"--gentle", "--frames", (folder.path / "gentle").string()});
    int softened = 0;
    for (long n = 0; n < FRAMES; ++n) {
        const std::string name = Exporter::frameName(n);
        const bool same =
            ExportTest::readText(folder.path / "plain" / name) == ExportTest::readText(folder.path / "gentle" / name);
        softened += !same;
        // Before the flashing, and once the last second holds none of it.
        if (n < FLASH_FROM || n >= FLASH_TO + FPS) {
            EXPECT_TRUE(same) << name;
        }
    }
    EXPECT_GT(softened, 0);
}

} // namespace
