// An author's first show, end to end with the programs in build/dist: a starter show from
// "quillmarsh-script new" is checked, played headless to its end and exported as it is; a
// folder with only a script of picture-free effects plays; check names every missing picture
// in one run, warns about a TGA saved top row first and about a strobe.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/Blob.h"
#include "support/Image32.h"
#include "support/ImageCoder_TGA.h"
#include "support/ShowData.h"
#include "tests/app/Process.h"
#include "tests/common/ScratchArchive.h"
#include "tests/script/ShowFolder.h"
#include "tools/script/QuickFlashScan.h"
#include "tools/script/ShowCheck.h"
#include "tools/script/StarterShow.h"

namespace {

const std::string DIST = std::string(QUILL_BINARY_DIR) + "/dist/";

struct Outcome {
    int code;
    std::string out;
    std::string err;
};

Outcome runIn(const std::string& folder, const std::string& program, const std::vector<std::string>& arguments,
              const ScratchFolder& logs, const std::string& name)
{
    const std::string err = logs / (name + ".err");
    const std::string out = logs / (name + ".out");
    Process child(DIST + program, arguments, folder, {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "QUILL_LOG"},
                  err, out);
    const int code = child.wait(300);
    return {code, Process::readFile(out), Process::readFile(err)};
}

// The lines of text that contain part.
std::vector<std::string> linesWith(const std::string& text, const std::string& part)
{
    std::vector<std::string> found;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end;
        const std::string line = text.substr(start, end - start);
        if (line.find(part) != std::string::npos)
            found.push_back(line);
        start = end + 1;
    }
    return found;
}

TEST(AuthorShow, AStarterShowPassesCheckPlaysToItsEndAndExports)
{
    ScratchFolder scratch;
    const std::string show = scratch / "first show";
    // A fast tempo keeps the run short: 8 bars at 240 are 8 seconds.
    const Outcome made = runIn(scratch.path(), "quillmarsh-script", {"new", show, "--tempo", "240"}, scratch, "new");
    ASSERT_EQ(made.code, 0) << made.err;
    for (const char* file : {"script.kzml", "quillmarsh.mp3", "meditate/meditate.png"})
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(show) / file)) << file;

    const Outcome check = runIn(show, "quillmarsh-script", {"check"}, scratch, "check");
    EXPECT_EQ(check.code, 0) << check.err;
    EXPECT_EQ(check.err, "");

    const Outcome player = runIn(show, "quillmarsh", {"/skipconfig", "/nosound"}, scratch, "player");
    EXPECT_EQ(player.code, 0) << player.err;

    const Outcome exporter =
        runIn(show, "quillmarsh-export",
              {"--data", show, "--frames", scratch / "frames", "--fps", "5", "--size", "64x32"}, scratch, "export");
    EXPECT_EQ(exporter.code, 0) << exporter.err;
    EXPECT_TRUE(std::filesystem::exists(scratch / "frames/frame_000000.png"));

    // Never into a folder that holds anything: the author's files stay as they are.
    const Outcome again = runIn(scratch.path(), "quillmarsh-script", {"new", show}, scratch, "again");
    EXPECT_EQ(again.code, 2);
    EXPECT_NE(again.err.find("is not empty"), std::string::npos) << again.err;
    const Outcome badTempo =
        runIn(scratch.path(), "quillmarsh-script", {"new", scratch / "other", "--tempo", "fast"}, scratch, "tempo");
    EXPECT_EQ(badTempo.code, 2);
    EXPECT_FALSE(std::filesystem::exists(scratch / "other"));
}

TEST(AuthorShow, AStarterShowTakesTheSongItIsGiven)
{
    ScratchFolder scratch;
    const std::string first = scratch / "first";
    ASSERT_EQ(runIn(scratch.path(), "quillmarsh-script", {"new", first, "--tempo", "240"}, scratch, "new").code, 0);
    const std::string second = scratch / "second";
    // The click track of 240 lasts 8.5 s: at 120 it holds 4 bars of 2 s.
    const Outcome made = runIn(scratch.path(), "quillmarsh-script",
                               {"new", second, "--song", first + "/quillmarsh.mp3"}, scratch, "song");
    ASSERT_EQ(made.code, 0) << made.err;
    EXPECT_EQ(Process::readFile(second + "/quillmarsh.mp3"), Process::readFile(first + "/quillmarsh.mp3"));
    EXPECT_NE(Process::readFile(second + "/script.kzml").find("end=\"8\""), std::string::npos);
    EXPECT_EQ(Process::readFile(second + "/script.kzml").find("end=\"16\""), std::string::npos);
}

TEST(AuthorShow, AScriptAloneOfPictureFreeEffectsPlays)
{
    ScratchFolder scratch;
    scratch.write("show/script.kzml", "<script><effect name=\"background\" start=\"0\" end=\"1.5\">"
                                      "<trigger name=\"color\" value=\"white\"/></effect>"
                                      "<effect name=\"grid\" start=\"0\" end=\"1.5\"/>"
                                      "<effect name=\"flares\" start=\"0.5\" end=\"1.5\"/></script>");
    const Outcome player = runIn(scratch / "show", "quillmarsh", {"/skipconfig", "/nosound"}, scratch, "player");
    EXPECT_EQ(player.code, 0) << player.err;
    const Outcome check = runIn(scratch / "show", "quillmarsh-script", {"check"}, scratch, "check");
    EXPECT_EQ(check.code, 0) << check.err;
    // Without a song, as the player plays it: the video's sound is silence, and it says so.
    const Outcome exporter = runIn(scratch / "show", "quillmarsh-export",
                                   {scratch / "show.mp4", "--fps", "5", "--size", "64x32"}, scratch, "export");
    EXPECT_EQ(exporter.code, 0) << exporter.err;
    EXPECT_NE(exporter.err.find("no quillmarsh.mp3 in this show's folder"), std::string::npos) << exporter.err;
    EXPECT_GT(std::filesystem::file_size(scratch / "show.mp4"), 0U);
}

TEST(AuthorShow, CheckWarnsAboutAStrobeAndATopFirstTga)
{
    ShowFolder show;
    // stars paints over the last frame; inverted every frame, it alternates 60 times a second.
    show.write("script.kzml", "<script>\n"
                              "<effect name=\"stars\" start=\"0\" end=\"3\"/>\n"
                              "<effect name=\"invert\" start=\"0\" end=\"3\">\n"
                              "<trigger name=\"mode\" value=\"invert\"/></effect>\n"
                              "<effect name=\"credits\" start=\"5\" end=\"6\"/>\n"
                              "</script>\n");
    // The tile saved top row first, as painting programs do.
    Helper::Blob tga;
    Helper::ImageCoder_TGA().encode(tga, Helper::Image32(64, 64), "t.tga", {});
    std::string bytes(reinterpret_cast<const char*>(tga.getBytes()), static_cast<size_t>(tga.getSize()));
    bytes[17] = static_cast<char>(bytes[17] | 0x20);
    show.write("credits/man64x64.tga", bytes);

    const Outcome check = runIn(show.path(), "quillmarsh-script", {"check"}, show, "check");
    EXPECT_EQ(check.code, 0) << check.err;
    const std::vector<std::string> flashes = linesWith(check.err, "warning: flashes: luminance");
    ASSERT_EQ(flashes.size(), 1u) << check.err;
    EXPECT_EQ(flashes[0].rfind("script.kzml:2:1: warning: flashes: luminance ", 0), 0u) << flashes[0];
    EXPECT_NE(flashes[0].find(" at 0."), std::string::npos) << flashes[0];
    EXPECT_NE(flashes[0].find("on screen: stars (line 2, 0-3 s), invert (line 3, 0-3 s)"), std::string::npos)
        << flashes[0];
    EXPECT_EQ(linesWith(check.err, "credits (line").size(), 0u) << check.err;
    EXPECT_EQ(
        linesWith(check.err, "credits/man64x64.tga: warning: the TGA header says the first row is the top").size(), 1u)
        << check.err;
    EXPECT_EQ(runIn(show.path(), "quillmarsh-script", {"check", "--no-flashes"}, show, "quiet").err.find("flashes:"),
              std::string::npos);
}

// The start-up pictures: each missing one an error, one that can not be read an error, another
// size a warning, all in one run; the icon may be left out.
TEST(AuthorShow, StartupPicturesAreAllJudgedInOneRun)
{
    ScratchArchive data;
    data.addPng("system/loading.png", Helper::Image32(100, 50));
    data.get().createFile("system/font.tga", Helper::Blob("not a picture", 13));
    std::vector<std::string> lines;
    for (const ShowCheck::Finding& finding : ShowCheck::startupPictures(data.get(), "show/"))
        lines.push_back(ShowCheck::format(finding));
    ASSERT_EQ(lines.size(), 11u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[0].rfind("show/system/loading.png: warning: is 100x50; wanted 512x256", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("show/system/font.tga: error: can not be read: ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind("show/config/background.jpg: error: missing; the player reads it at start-up: 500x200", 0),
              0u)
        << lines[2];
    for (size_t n = 3; n < lines.size(); ++n) {
        EXPECT_NE(lines[n].find(": error: missing; the player reads it at start-up: 90x30, a launcher button"),
                  std::string::npos)
            << lines[n];
        EXPECT_NE(lines[n].find("unless /skipconfig"), std::string::npos) << lines[n];
    }
}

// The scan's reduced frame samples the middle pixel of each 4 x 4 box, so a fine pattern that
// inverts still flips every sampled pixel.
TEST(AuthorShow, QuickScanFramesSampleEachBox)
{
    Helper::Image32 frame(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            frame.getRow(y)[x] = static_cast<uint32_t>(y * 8 + x);
    Helper::Image32 reduced;
    QuickFlashScan::reduce(frame, reduced);
    ASSERT_EQ(reduced.getWidth(), 2);
    ASSERT_EQ(reduced.getHeight(), 2);
    EXPECT_EQ(reduced.getRow(0)[0], 2u * 8 + 2);
    EXPECT_EQ(reduced.getRow(0)[1], 2u * 8 + 6);
    EXPECT_EQ(reduced.getRow(1)[0], 6u * 8 + 2);
    EXPECT_EQ(reduced.getRow(1)[1], 6u * 8 + 6);
}

// The stretches the scan renders at every frame: where invert draws over a frame that nothing
// before it at that moment drew whole.
TEST(AuthorShow, QuickScanRendersEveryFrameWhereInvertFlipsALeftFrame)
{
    using Spans = std::vector<std::pair<double, double>>;
    struct Case {
        const char* why;
        std::vector<QuickFlashScan::OnScreen> entries; // in script order
        Spans expected;
    };
    const Case cases[] = {
        {"over an effect that draws over the last frame", {{"stars", 0, 3, 1, 1}, {"invert", 0, 3, 2, 1}}, {{0, 3}}},
        {"over a background that clears every frame", {{"background", 0, 5, 1, 1}, {"invert", 0, 5, 2, 1}}, {}},
        {"standing before the background: nothing clears its frame",
         {{"invert", 0, 2, 1, 1}, {"background", 0, 2, 2, 1}},
         {{0, 2}}},
        {"once the tunnel under it ends",
         {{"tunnel", 0, 4, 1, 1}, {"stars", 2, 6, 2, 1}, {"invert", 1, 6, 3, 1}, {"grid", 7, 8, 4, 1}},
         {{4, 6}}},
        {"two stretches that touch are one",
         {{"invert", 0, 2, 1, 1}, {"flares", 0, 4, 2, 1}, {"invert", 2, 4, 3, 1}},
         {{0, 4}}},
        {"no invert", {{"stars", 0, 3, 1, 1}, {"flares", 0, 3, 2, 1}}, {}},
    };
    for (const Case& c : cases) {
        Spans found;
        for (const QuickFlashScan::Span& span : QuickFlashScan::frameByFrame(c.entries))
            found.emplace_back(span.from, span.to);
        EXPECT_EQ(found, c.expected) << c.why;
    }
}

} // namespace
