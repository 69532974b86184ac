/*
 * Tests how FlashReport groups per-frame flash results into reported stretches, writes its
 * per-frame CSV table, and handles command lines. The helpers build synthetic FlashAnalyser frames
 * at 60 a second from (result, transitions) pairs. `stretch` and `+` join runs of frames, so a
 * test reads as a timeline. run is driven through string streams, so exit codes and both outputs
 * are checked without starting a process.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/common/ScratchFolder.h"
#include "tools/script/FlashReport.h"

namespace {

// Frames at 60 a second with the given luminance results (and transitions) and red results.
std::vector<FlashAnalyser::Frame> frames(const std::vector<std::pair<FlashResult, int>>& luminance,
                                         const std::vector<FlashResult>& red = {})
{
    std::vector<FlashAnalyser::Frame> result(luminance.size());
    for (size_t n = 0; n < luminance.size(); ++n) {
        // At n / 60 seconds, frame 44 lies at 44/60 s, which the first test checks as the
        // stretch's end time.
        result[n].time = static_cast<double>(n) / 60.0;
        result[n].luminance.result = luminance[n].first;
        result[n].luminance.transitions = luminance[n].second;
        // Frames past the end of `red` keep the red result a Frame starts with.
        if (n < red.size())
            result[n].red.result = red[n];
    }
    return result;
}

std::vector<std::pair<FlashResult, int>> stretch(size_t count, FlashResult result, int transitions)
{
    return std::vector<std::pair<FlashResult, int>>(count, {result, transitions});
}

std::vector<std::pair<FlashResult, int>> operator+(std::vector<std::pair<FlashResult, int>> a,
                                                   const std::vector<std::pair<FlashResult, int>>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(FlashReportTest, StretchesJoinPausesUnderASecondAndKeepTheWorst)
{
    // Warning 10 frames, a 30-frame pause, failure 5 frames; then 90 frames of pass; a last
    // warning. Red fails on frames 2 and 3 alone.
    const auto luminance = stretch(10, FLASH_WARNING, 4) + stretch(30, FLASH_PASS, 2) + stretch(5, FLASH_FAILURE, 8) +
                           stretch(90, FLASH_PASS, 0) + stretch(3, FLASH_WARNING, 5);
    std::vector<FlashResult> red(luminance.size(), FLASH_PASS);
    red[2] = red[3] = FLASH_FAILURE;
    // Frames 0-9 warn, and the pause at 10-39 is 30 frames, half a second, so it joins them to the
    // failure at 40-44. That gives one stretch, 0-44, whose worst result is failure and whose most
    // transitions is 8. The 90 passing frames at 45-134 last 1.5 s, so the warning at 135-137
    // starts a second stretch. Red's failures at 2-3 come as a third stretch, after the luminance
    // ones.
    const std::vector<FlashReport::Stretch> found = FlashReport::stretches(frames(luminance, red));
    ASSERT_EQ(found.size(), 3u);
    EXPECT_FALSE(found[0].red);
    EXPECT_EQ(found[0].worst, FLASH_FAILURE);
    EXPECT_EQ(found[0].mostTransitions, 8);
    EXPECT_EQ(found[0].firstFrame, 0);
    EXPECT_EQ(found[0].lastFrame, 44);
    EXPECT_DOUBLE_EQ(found[0].to, 44 / 60.0);
    EXPECT_EQ(found[1].worst, FLASH_WARNING);
    EXPECT_EQ(found[1].firstFrame, 135);
    EXPECT_EQ(found[1].lastFrame, 137);
    EXPECT_TRUE(found[2].red);
    EXPECT_EQ(found[2].firstFrame, 2);
    EXPECT_EQ(found[2].lastFrame, 3);
}

TEST(FlashReportTest, NothingToReportOnAQuietShow)
{
    // Passing frames report nothing even with transitions, and an empty frame list gives no
    // stretches.
    EXPECT_TRUE(FlashReport::stretches(frames(stretch(200, FLASH_PASS, 3))).empty());
    EXPECT_TRUE(FlashReport::stretches({}).empty());
}

TEST(FlashReportTest, TableHasOneLinePerFrame)
{
    std::vector<FlashAnalyser::Frame> table = frames(stretch(2, FLASH_PASS, 0));
    table[1].change.luminance.area = 0.5;
    table[1].luminance.transitions = 7;
    table[1].luminance.result = FLASH_FAILURE;
    table[1].change.red.area = 0.25;
    table[1].red.transitions = 4;
    table[1].red.result = FLASH_WARNING;
    // Times and areas print to four decimals, so 1/60 shows as 0.0167. The results print as their
    // numeric values: failure 3, warning 1.
    EXPECT_EQ(FlashReport::csv(table),
              "frame,time,luminance_area,luminance_transitions,red_area,red_transitions,luminance_result,red_result\n"
              "0,0.0000,0.0000,0,0.0000,0,0,0\n"
              "1,0.0167,0.5000,7,0.2500,4,3,1\n");
}

TEST(FlashReportTest, CommandLinesThatCanNotRun)
{
    const ScratchFolder folder;
    const std::filesystem::path scratch = folder.path();
    // This file exists but is not a video, so its error need only name the file, unlike the
    // missing file's "Could not open".
    std::ofstream(scratch / "not-a-video.mp4") << "plain text";
    struct Case {
        std::vector<std::string> args;
        const char* said;
    } cases[] = {
        {{"--bogus"}, "Usage:"},
        {{"--csv"}, "Usage:"},
        {{"a.kzml", "b.kzml"}, "Usage:"},
        {{"--video", "x.mp4", "script.kzml"}, "Usage:"},
        {{(scratch / "missing.kzml").string()}, "Can not read"},
        {{"--video", (scratch / "missing.mp4").string()}, "Could not open"},
        {{"--video", (scratch / "not-a-video.mp4").string()}, "not-a-video.mp4"},
    };
    for (const Case& c : cases) {
        std::ostringstream out, err;
        // Every unusable command line exits with 2, explains itself on err, and leaves out empty.
        EXPECT_EQ(FlashReport::run(c.args, out, err), 2) << c.args[0];
        EXPECT_NE(err.str().find(c.said), std::string::npos) << err.str();
        EXPECT_EQ(out.str(), "");
    }
    std::ostringstream out, err;
    // Help is not an error: it exits with 0 and prints the usage text to out, not to err.
    EXPECT_EQ(FlashReport::run({"--help"}, out, err), 0);
    EXPECT_EQ(out.str(), FlashReport::USAGE);
    std::filesystem::remove_all(scratch);
}

} // namespace
