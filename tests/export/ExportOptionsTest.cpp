// The exporter's command line: what a good one gives, and that every bad one is refused with
// a message naming the problem and exit code 2 before anything is rendered or written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/export/ExportTestSupport.h"
#include "tools/export/ExportOptions.h"
#include "tools/export/Exporter.h"

namespace {

using ExportTest::ProgramRun;
using ExportTest::runExport;
using ExportTest::TempDir;

TEST(ExportOptions, DefaultsAndEveryOption)
{
    const ExportOptions plain = ExportOptions::parse({"show.mp4"});
    EXPECT_EQ(plain.output, "show.mp4");
    EXPECT_EQ(plain.container, "mp4");
    EXPECT_EQ(plain.fps, 60);
    EXPECT_EQ(plain.width, 1920);
    EXPECT_EQ(plain.height, 1080);
    EXPECT_EQ(plain.from, 0.0);
    EXPECT_FALSE(plain.to.has_value());
    EXPECT_FALSE(plain.force);
    EXPECT_TRUE(plain.dataDir.empty());

    // Both "--name value" and "--name=value"; OUTPUT may stand anywhere.
    const ExportOptions all =
        ExportOptions::parse({"--data", "/some/where", "--fps=30", "--size", "1280x720", "out/Show.MKV", "--from",
                              "12.5", "--to=20", "--crf", "23", "--preset", "slow", "--tune", "stillimage", "--force"});
    EXPECT_EQ(all.dataDir, "/some/where");
    EXPECT_EQ(all.output, "out/Show.MKV");
    EXPECT_EQ(all.container, "matroska");
    EXPECT_EQ(all.fps, 30);
    EXPECT_EQ(all.width, 1280);
    EXPECT_EQ(all.height, 720);
    EXPECT_EQ(all.from, 12.5);
    EXPECT_EQ(all.to, 20.0);
    EXPECT_EQ(all.crf, 23);
    EXPECT_EQ(all.preset, "slow");
    EXPECT_EQ(all.tune, "stillimage");
    EXPECT_TRUE(all.force);

    // Frames take no OUTPUT, and any size.
    const ExportOptions frames = ExportOptions::parse({"--frames", "shots", "--size", "513x257"});
    EXPECT_EQ(frames.framesDir, "shots");
    EXPECT_TRUE(frames.output.empty());
    EXPECT_EQ(frames.width, 513);
    EXPECT_FALSE(frames.gentle);
    EXPECT_TRUE(ExportOptions::parse({"--gentle", "out.mp4"}).gentle);
}

TEST(ExportOptions, HelpNamesEveryOption)
{
    const std::string help = ExportOptions::usage();
    for (const char* option : {"--data", "--fps", "--size", "--from", "--to", "--crf", "--preset", "--tune", "--frames",
                               "--force", "--help", "--version", "OUTPUT"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
    for (const std::string& preset : ExportOptions::presets())
        EXPECT_NE(help.find(preset), std::string::npos) << preset;
    EXPECT_NE(help.find("--gentle"), std::string::npos);
    for (const std::string& tune : ExportOptions::tunes())
        EXPECT_NE(help.find(tune), std::string::npos) << tune;

    // The program prints that text, and its version, on standard output.
    const ProgramRun helpRun = runExport({"--help"});
    EXPECT_EQ(helpRun.status, 0);
    EXPECT_EQ(helpRun.output, help);
    const ProgramRun version = runExport({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, std::string("quillmarsh-export ") + QUILL_VERSION + "\n");
}

struct BadLine {
    std::vector<std::string> args;
    const char* message; // a piece of what the program says
};

const BadLine BAD_LINES[] = {
    {{}, "no OUTPUT"},
    {{"a.mp4", "b.mp4"}, "one OUTPUT"},
    {{"show.avi"}, ".mp4, .m4v or .mkv"},
    {{"show"}, ".mp4, .m4v or .mkv"},
    {{"--bogus", "show.mp4"}, "unknown option '--bogus'"},
    {{"-x", "show.mp4"}, "unknown option"},
    {{"show.mp4", "--fps"}, "wants a value"},
    {{"--fps", "0", "show.mp4"}, "--fps"},
    {{"--fps", "30.5", "show.mp4"}, "--fps"},
    {{"--fps", "9999", "show.mp4"}, "--fps"},
    {{"--fps", "", "show.mp4"}, "--fps"},
    {{"--size", "1280", "show.mp4"}, "--size"},
    {{"--size", "1280x", "show.mp4"}, "--size"},
    {{"--size", "x720", "show.mp4"}, "--size"},
    {{"--size", "1281x720", "show.mp4"}, "even"},
    {{"--size", "-2x720", "show.mp4"}, "--size"},
    {{"--size", "99999x720", "show.mp4"}, "--size"},
    {{"--from", "-1", "show.mp4"}, "--from"},
    {{"--from", "ten", "show.mp4"}, "--from"},
    {{"--from", "nan", "show.mp4"}, "--from"},
    {{"--to", "inf", "show.mp4"}, "--to"},
    {{"--from", "5", "--to", "5", "show.mp4"}, "later than --from"},
    {{"--crf", "52", "show.mp4"}, "--crf"},
    {{"--preset", "turbo", "show.mp4"}, "'turbo' is not one of"},
    {{"--frames", "shots", "show.mp4"}, "no OUTPUT"},
    {{"--frames=", "x"}, "--frames wants a folder"},
    {{"--data=", "show.mp4"}, "--data wants a folder"},
};

TEST(ExportOptions, BadCommandLinesAreRefused)
{
    for (const BadLine& line : BAD_LINES) {
        std::string shown;
        for (const std::string& arg : line.args)
            shown += "[" + arg + "] ";
        SCOPED_TRACE(shown);
        EXPECT_THROW(
            {
                try {
                    ExportOptions::parse(line.args);
                } catch (const ExportOptions::UsageError& error) {
                    EXPECT_NE(std::string(error.what()).find(line.message), std::string::npos) << error.what();
                    throw;
                }
            },
            ExportOptions::UsageError);
    }
}

TEST(ExportOptions, TheProgramEndsBadLinesWithCodeTwoAndWritesNothing)
{
    TempDir folder;
    for (const BadLine& line : {BAD_LINES[2], BAD_LINES[4], BAD_LINES[14], BAD_LINES[23]}) {
        const ProgramRun run = runExport(line.args, folder.path);
        EXPECT_EQ(run.status, 2) << run.errors;
        EXPECT_NE(run.errors.find(line.message), std::string::npos) << run.errors;
        EXPECT_EQ(run.errors.rfind("quillmarsh-export: ", 0), 0u) << run.errors;
    }
    EXPECT_TRUE(folder.names().empty());
}

TEST(ExportOptions, TimesOutsideTheScriptAndMissingDataAreRefused)
{
    TempDir folder;
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {{"--data", ExportTest::DIST, "--to", "100000", "out.mp4"}, 2, "past the end of the script"},
        {{"--data", ExportTest::DIST, "--from", "100000", "out.mp4"}, 2, "not before the end of the script"},
        {{"--data", (folder.path / "missing").string(), "out.mp4"}, 1, "does not exist"},
        // The working directory holds no data, and the build tree none beside the program.
        {{"out.mp4"}, 1, "No show to export"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = runExport(c.args, folder.path);
        EXPECT_EQ(run.status, c.status) << run.errors;
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
    }
    // Neither a missing --data folder nor an output was created.
    EXPECT_TRUE(folder.names().empty());
}

// Without --data the exporter reads what the player would: the working directory when it
// holds a show, else the data installed beside the program (here a copy of it in a tree of the
// test's own); with neither, it names both places.
TEST(ExportOptions, WithoutDataTheInstalledShowIsFoundAsThePlayerFindsIt)
{
    TempDir tree, working;
    std::filesystem::create_directories(tree.path / "bin");
    std::filesystem::create_directories(tree.path / "share" / "quillmarsh");
    const std::filesystem::path program = tree.path / "bin" / "quillmarsh-export";
    std::filesystem::copy_file(ExportTest::PROGRAM, program);
    for (const char* name : {"quillmarsh.rar", "quillmarsh.mp3"})
        std::filesystem::copy_file(ExportTest::DIST + "/" + name, tree.path / "share" / "quillmarsh" / name);

    const std::vector<std::string> args = {program.string(), "--to",  "0.5",    "--fps", "10",
                                           "--size",         "64x32", "out.mkv"};
    const ProgramRun played = ExportTest::runCommand(args, working.path);
    EXPECT_EQ(played.status, 0) << played.errors;
    EXPECT_EQ(working.names(), std::vector<std::string>{"out.mkv"});

    // A show in the working directory wins: this one has a script and nothing else, so it is
    // exported without music (the installed show has its song).
    TempDir own;
    ExportTest::writeText(own.path / "script.kzml", "<script><effect name=\"xor\" start=\"0\" end=\"1\"/></script>");
    const ProgramRun local = ExportTest::runCommand(args, own.path);
    EXPECT_EQ(local.status, 0) << local.errors;
    EXPECT_NE(local.errors.find("no quillmarsh.mp3 in this show's folder"), std::string::npos) << local.errors;

    std::filesystem::remove_all(tree.path / "share" / "quillmarsh");
    TempDir empty;
    const ProgramRun nowhere = ExportTest::runCommand(args, empty.path);
    EXPECT_EQ(nowhere.status, 1);
    for (const std::string& place : {empty.path.string(), (tree.path / "share" / "quillmarsh").string()})
        EXPECT_NE(nowhere.errors.find("'" + place + "'"), std::string::npos) << place << " in " << nowhere.errors;
    EXPECT_TRUE(empty.names().empty());
}

TEST(ExportFrames, CountAndTimesAreExact)
{
    struct Case {
        double from;
        double to;
        int fps;
        long frames;
    };
    // The last frame is the last one whose time is before --to.
    const Case cases[] = {
        {0.0, 1.0, 60, 60},     {0.0, 1.01, 60, 61}, {16.0, 18.0, 25, 50}, {0.1, 0.3, 10, 2},
        {0.0, 144.0, 60, 8640}, {5.0, 5.0, 60, 0},   {0.5, 0.51, 240, 3},
    };
    for (const Case& c : cases) {
        const long count = Exporter::frameCount(c.from, c.to, c.fps);
        EXPECT_EQ(count, c.frames) << c.from << " to " << c.to << " at " << c.fps;
        if (count > 0) {
            EXPECT_LT(Exporter::frameTime(c.from, count - 1, c.fps), c.to);
            EXPECT_GE(Exporter::frameTime(c.from, count, c.fps), c.to);
        }
    }
    // Audio follows the frames to the nearest sample and never drifts.
    EXPECT_EQ(Exporter::samplesBefore(1, 60, 44100), 735);
    EXPECT_EQ(Exporter::samplesBefore(1, 24, 44100), 1838); // 1837.5 rounds up
    EXPECT_EQ(Exporter::samplesBefore(8640, 60, 44100), 144 * 44100);
    EXPECT_EQ(Exporter::frameName(7), "frame_000007.png");
}

} // namespace
