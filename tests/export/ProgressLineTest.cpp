// The progress report: its figures, rewritten in place on a terminal, periodic plain lines
// otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "tools/export/ProgressLine.h"

namespace {

using Clock = ProgressLine::Clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

std::string contents(std::FILE* file)
{
    std::fflush(file);
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;)
        text.push_back(static_cast<char>(c));
    return text;
}

size_t count(const std::string& text, char c) { return static_cast<size_t>(std::count(text.begin(), text.end(), c)); }

TEST(ProgressLine, ReportsPercentSpeedAndTimeLeft)
{
    std::FILE* sink = std::tmpfile();
    ASSERT_NE(sink, nullptr);
    const ProgressLine line(sink, false, 8640);
    EXPECT_EQ(line.describe(2160, 36.0), " 25%  frame 2160/8640  60.0 fps  1:48 left");
    EXPECT_EQ(line.describe(0, 0.0), "  0%  frame 0/8640  0.0 fps  ?:?? left");
    EXPECT_EQ(line.describe(1, 4000.0), "  0%  frame 1/8640  0.0 fps  9598:53:20 left");
    EXPECT_EQ(line.describe(8640, 90.0), "100%  frame 8640/8640  96.0 fps  0:00 left");
    std::fclose(sink);
}

TEST(ProgressLine, PlainLinesEveryFewSeconds)
{
    std::FILE* sink = std::tmpfile();
    ASSERT_NE(sink, nullptr);
    ProgressLine line(sink, false, 100);
    const Clock::time_point start = Clock::now();
    for (int i = 1; i <= 100; ++i)
        line.update(i, start + milliseconds(200 * i)); // 20 s in all
    line.finish(start + seconds(20));
    const std::string text = contents(sink);
    EXPECT_EQ(count(text, '\r'), 0u) << text;
    // Every 5 s over 20 s, and the closing line.
    EXPECT_EQ(count(text, '\n'), 5u) << text;
    EXPECT_NE(text.find(" 25%  frame 25/100"), std::string::npos) << text;
    EXPECT_NE(text.find("100 frames in 0:20 (5.0 fps)\n"), std::string::npos) << text;
    std::fclose(sink);
}

TEST(ProgressLine, OneLineRewrittenOnATerminal)
{
    std::FILE* sink = std::tmpfile();
    ASSERT_NE(sink, nullptr);
    ProgressLine line(sink, true, 100);
    const Clock::time_point start = Clock::now();
    for (int i = 1; i <= 100; ++i)
        line.update(i, start + milliseconds(100 * i)); // 10 s in all
    line.finish(start + seconds(10));
    const std::string text = contents(sink);
    // Four times a second, each starting over the last; one line ending, the closing one.
    EXPECT_GE(count(text, '\r'), 35u) << text;
    EXPECT_LE(count(text, '\r'), 42u) << text;
    EXPECT_EQ(count(text, '\n'), 1u) << text;
    const std::string closing = "\r100 frames in 0:10 (10.0 fps)\n";
    ASSERT_GE(text.size(), closing.size());
    EXPECT_EQ(text.substr(text.size() - closing.size()), closing);
    std::fclose(sink);
}

// Into a log, an export shorter than the reporting period still leaves its percentage, once;
// a long one whose last line already said 100% does not say it twice.
TEST(ProgressLine, APlainLogAlwaysEndsWithTheLastFigures)
{
    struct Case {
        const char* name;
        long frames;
        milliseconds step;
        const char* expected;
    };
    const Case cases[] = {
        {"1.2 s", 12, milliseconds(100), "100%  frame 12/12  10.0 fps  0:00 left\n12 frames in 0:01 (10.0 fps)\n"},
        {"one frame", 1, milliseconds(40), "100%  frame 1/1  25.0 fps  0:00 left\n1 frames in 0:00 (25.0 fps)\n"},
        {"exactly one period", 10, milliseconds(500),
         "100%  frame 10/10  2.0 fps  0:00 left\n10 frames in 0:05 (2.0 fps)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::FILE* sink = std::tmpfile();
        ASSERT_NE(sink, nullptr);
        const Clock::time_point start = Clock::now() - std::chrono::hours(1);
        ProgressLine line(sink, false, c.frames, start);
        for (long i = 1; i <= c.frames; ++i)
            line.update(i, start + c.step * i);
        line.finish(start + c.step * c.frames);
        EXPECT_EQ(contents(sink), c.expected);
        std::fclose(sink);
    }
}

} // namespace
