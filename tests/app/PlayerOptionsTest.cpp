/*
 * Checks PlayerOptions::parse on switches read by CommandLineParser, both from a slash-prefixed
 * command line and, through fromQuery, from a query string joined with &. The parse helper
 * captures standard error around each parse, so a test compares the options and the note about a
 * rejected value together. One test holds the two sources to equal results, one checks each
 * field's value with no switch and with all of them, and one checks fillsWithFrame across the
 * display switches.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/CommandLineParser.h"
#include "app/PlayerOptions.h"
#include "app/WebAddress.h"

namespace {

struct Parsed {
    PlayerOptions options;
    std::string said;
};

// Capture has to begin before PlayerOptions::parse runs, since the notes are written while
// parsing; GetCapturedStderr ends it, so each call starts clean.
Parsed parse(const CommandLineParser& switches)
{
    ::testing::internal::CaptureStderr();
    Parsed parsed{PlayerOptions::parse(switches), ""};
    parsed.said = ::testing::internal::GetCapturedStderr();
    return parsed;
}

// Every switch read as the player uses it, and a bad value said once and left out, alike from
// the desktop's command line and the page's query.
TEST(PlayerOptions, CommandLineAndQueryGiveTheSameOptions)
{
    // said is the expected standard error for both sources, empty where nothing is rejected. The
    // note names the switch in its command-line form even when it came from the query, as loop=5,2
    // gives /loop=5,2, and a space reaches the query as +.
    struct Case {
        const char* commandLine;
        const char* query;
        const char* said;
    } cases[] = {
        {"", "", ""},
        {"/skipconfig /windowed /border /modeswitch /nosound /gentle",
         "skipconfig&windowed&border&modeswitch&nosound&gentle", ""},
        {"/zoom=3 /scale=integer /display=2 /time=40 /loop=5,9", "zoom=3&scale=integer&display=2&time=40&loop=5,9", ""},
        {"/scale=smooth", "scale=smooth", ""},
        {"/loop=5,2", "loop=5,2", "quillmarsh: ignoring /loop=5,2: it wants two times in seconds, A,B with A < B\n"},
        {"/display=0", "display=0", "quillmarsh: ignoring /display=0: no such monitor; using the pointer's\n"},
        {"/web=mirror.example.net", "web=mirror.example.net", ""},
        {"/web=a b", "web=a+b",
         "quillmarsh: ignoring /web=a b: not a host name; the Web button opens https://tessavine.example.org/\n"},
    };
    for (const Case& c : cases) {
        const Parsed desktop = parse(CommandLineParser(c.commandLine));
        const Parsed page = parse(CommandLineParser::fromQuery(c.query));
        EXPECT_EQ(desktop.said, c.said) << c.commandLine;
        EXPECT_EQ(page.said, c.said) << c.query;
        const PlayerOptions& a = desktop.options;
        const PlayerOptions& b = page.options;
        // Fields are compared between the two sources only; ReadsEachSwitch pins their values.
        EXPECT_EQ(a.skipConfig, b.skipConfig) << c.query;
        EXPECT_EQ(a.windowed, b.windowed) << c.query;
        EXPECT_EQ(a.zoom, b.zoom) << c.query;
        EXPECT_EQ(a.border, b.border) << c.query;
        EXPECT_EQ(a.integerScale, b.integerScale) << c.query;
        EXPECT_EQ(a.modeSwitch, b.modeSwitch) << c.query;
        EXPECT_EQ(a.display, b.display) << c.query;
        EXPECT_EQ(a.noSound, b.noSound) << c.query;
        EXPECT_EQ(a.time, b.time) << c.query;
        EXPECT_EQ(a.loop, b.loop) << c.query;
        EXPECT_EQ(a.webAddress, b.webAddress) << c.query;
        EXPECT_EQ(a.gentle, b.gentle) << c.query;
    }
}

TEST(PlayerOptions, ReadsEachSwitch)
{
    const PlayerOptions none = parse(CommandLineParser("")).options;
    EXPECT_FALSE(none.skipConfig || none.windowed || none.border || none.integerScale || none.modeSwitch ||
                 none.noSound || none.gentle);
    // Zero or empty means not given for these; time and loop stay text, as "40" and "5,9" show
    // below.
    EXPECT_FALSE(none.zoom || none.display || none.time || none.loop);
    EXPECT_EQ(none.webAddress, WebAddress::DEFAULT);

    const PlayerOptions all =
        parse(CommandLineParser("/skipconfig /windowed /zoom=3 /border /scale=integer /modeswitch /display=2 "
                                "/nosound /time=40 /loop=5,9 /web=mirror.example.net /gentle"))
            .options;
    EXPECT_TRUE(all.skipConfig && all.windowed && all.border && all.integerScale && all.modeSwitch && all.noSound &&
                all.gentle);
    EXPECT_EQ(all.zoom, 3);
    EXPECT_EQ(all.display, 2);
    EXPECT_EQ(all.time, "40");
    EXPECT_EQ(all.loop, "5,9");
    EXPECT_EQ(all.webAddress, "https://mirror.example.net/");
}

// Full screen without a mode change and zoomed windows fill with the frame, unless the whole
// picture is kept.
TEST(PlayerOptions, FillsWithTheFrame)
{
    // Worked from the rows: plain full screen and /zoom=2 fill, and /windowed alone does not, but
    // /windowed /zoom=2 does again. /border stops it even with a zoom, and /modeswitch stops it
    // too.
    struct Case {
        const char* commandLine;
        bool fills;
    } cases[] = {
        {"", true},
        {"/windowed", false},
        {"/zoom=2", true},
        {"/border", false},
        {"/zoom=2 /border", false},
        {"/modeswitch", false},
        {"/windowed /zoom=2", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parse(CommandLineParser(c.commandLine)).options.fillsWithFrame(), c.fills) << c.commandLine;
}

} // namespace
