/*
 * Tests Script, built from a parsed document whose root must be <script>. Each direct <effect>
 * child becomes an EffectEntry with name, start, end, attributes and triggers. The length is the
 * largest positive end, and an optional positive tempo is kept. registerEffect binds an Effect to
 * every entry with exactly that name. update(t) records t and returns whether it has not passed
 * the length. Active, bound entries are drawn in file order, each after its due trigger firing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "RecordingEffect.h"
#include "support/ArchiveDirectory.h"
#include "support/Exception.h"
#include "support/FileException.h"
#include "tests/common/ScratchFolder.h"

using Log = std::vector<std::string>;

TEST(Script, RootMustBeScript)
{
    // Only the exact name "script" is accepted as the root.
    for (const std::string root : {"Script", "scripts", "effect"}) {
        Helper::XmlParser parser;
        parser.parseXml(blobOf("<" + root + "></" + root + ">"));
        try {
            Script script(parser);
            ADD_FAILURE() << root;
        } catch (const Helper::Exception& e) {
            EXPECT_STREQ(e.what(), "Root-tag must be <script>");
        }
    }
}

TEST(Script, ReadsEffectEntriesInFileOrder)
{
    auto script =
        scriptOf("<script>"
                 "<effect name=\"tunnel\" start=\"1.5abc\" end=\" 2e1\" extra=\"x\">"
                 "  <attribute name=\"a1\" value=\"v1\"/><trigger name=\"t1\"/><attribute name=\"a2\"/>"
                 "  <trigger name=\"t2\" value=\"7\"/><other name=\"o\"/><deep><effect name=\"nested\"/></deep>"
                 "</effect>"
                 "<group><effect name=\"deeper\"/></group>"
                 "<effect name=\"credits\" start=\"-3\"/>"
                 "<effect/>"
                 "</script>");
    // The effects under <group> and <deep> are skipped, while a nameless <effect/> is an entry.
    // "1.5abc" reads 1.5 and " 2e1" reads 20. Unknown attributes and child elements other than
    // <attribute> and <trigger> are ignored.
    const auto& entries = script->getEntries();
    ASSERT_EQ(entries.size(), 3u);

    const EffectEntry& tunnel = *entries[0];
    EXPECT_EQ(tunnel.getName(), "tunnel");
    EXPECT_EQ(tunnel.getStart(), 1.5);
    EXPECT_EQ(tunnel.getEnd(), 20.0);
    EXPECT_EQ(tunnel.getEffect(), nullptr);
    ASSERT_EQ(tunnel.getAttributes().size(), 2u);
    EXPECT_EQ(tunnel.getAttributes()[0].getName(), "a1");
    EXPECT_EQ(tunnel.getAttributes()[0].getValue(), "v1");
    EXPECT_EQ(tunnel.getAttributes()[1].getName(), "a2");
    EXPECT_EQ(tunnel.getAttributes()[1].getValue(), "");
    ASSERT_EQ(tunnel.getTriggers().size(), 2u);
    EXPECT_EQ(tunnel.getTriggers()[0].getName(), "t1");
    EXPECT_EQ(tunnel.getTriggers()[1].getValue(), "7");

    EXPECT_EQ(entries[1]->getName(), "credits");
    EXPECT_EQ(entries[1]->getStart(), -3.0);
    // A missing end reads as 0, so the length comes from tunnel's 20.
    EXPECT_EQ(entries[1]->getEnd(), 0.0);
    EXPECT_EQ(entries[2]->getName(), "");
    EXPECT_EQ(script->getLength(), 20.0);
    EXPECT_EQ(script->getTime(), 0.0);
}

TEST(Script, LengthIsTheLargestPositiveEnd)
{
    struct Case {
        std::string effects;
        double length;
    };
    // Ends at or below zero, or unreadable, leave 0. An end before its start still counts.
    const Case cases[] = {
        {"", 0.0},
        {"<effect end=\"10\"/><effect end=\"20.5\"/><effect end=\"5\"/>", 20.5},
        {"<effect start=\"-9\" end=\"-5\"/>", 0.0},
        {"<effect end=\"abc\"/><effect/>", 0.0},
        {"<effect start=\"30\" end=\"12\"/>", 12.0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scriptOf("<script>" + c.effects + "</script>")->getLength(), c.length) << c.effects;
}

TEST(Script, TempoIsOptionalAndOnlyPositiveNumbersCount)
{
    struct Case {
        std::string root;
        double tempo;
    };
    // Only the leading number is read. An unreadable, negative or infinite tempo, and a
    // differently cased name, all give 0 and leave the length alone.
    const Case cases[] = {
        {"<script tempo=\"120\">", 120.0}, {"<script tempo=\" 97.5bpm\">", 97.5}, {"<script>", 0.0},
        {"<script tempo=\"fast\">", 0.0},  {"<script tempo=\"-80\">", 0.0},       {"<script tempo=\"inf\">", 0.0},
        {"<script Tempo=\"90\">", 0.0},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Script> script = scriptOf(c.root + "<effect end=\"4\"/></script>");
        EXPECT_EQ(script->getTempo(), c.tempo) << c.root;
        EXPECT_EQ(script->getLength(), 4.0) << c.root;
    }
}

TEST(Script, EmptyScriptEndsAfterTimeZero)
{
    auto script = scriptOf("<script><other/></script>");
    // With length 0, any time up to 0 returns true, negative times included.
    EXPECT_TRUE(script->update(0.0));
    EXPECT_TRUE(script->update(-4.0));
    EXPECT_FALSE(script->update(0.001));
}

TEST(Script, UpdateDrawsOnlyUpToTheLength)
{
    Log log;
    RecordingEffect fx(log, "fx");
    auto script = scriptOf("<script><effect name=\"fx\" start=\"0\" end=\"10\"/></script>");
    script->registerEffect("fx", &fx);

    // The end is exclusive, so 10.0 returns true but draws nothing. Past the length, update
    // returns false yet still records the time.
    EXPECT_TRUE(script->update(10.0));
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(script->update(10.001));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(script->getTime(), 10.001);
}

TEST(Script, DeltaIsMeasuredFromThePreviousUpdate)
{
    Log log;
    RecordingEffect fx(log, "fx");
    auto script = scriptOf("<script><effect name=\"fx\" start=\"0\" end=\"100\"/></script>");
    script->registerEffect("fx", &fx);

    // First frame of a run started at 75 s; then a negative time draws nothing but counts.
    EXPECT_TRUE(script->update(75.0));
    EXPECT_TRUE(script->update(-1.0));
    EXPECT_EQ(script->getTime(), -1.0);
    EXPECT_TRUE(script->update(0.5));
    // Paused: the same time again.
    EXPECT_TRUE(script->update(0.5));
    // Seek back.
    EXPECT_TRUE(script->update(0.25));
    // Delta is the new time minus the previous one, starting from 0: 75, then 0.5 - (-1) = 1.5,
    // then 0 and -0.25. Progress is 0.5 / 100.
    EXPECT_EQ(log, (Log{"fx render 75 75 0.75", "fx render 0.5 1.5 0.005", "fx render 0.5 0 0.005",
                        "fx render 0.25 -0.25 0.0025"}));
}

TEST(Script, EntryIsActiveFromStartUntilBeforeEnd)
{
    Log log;
    RecordingEffect fx(log, "fx");
    auto script =
        scriptOf("<script><effect name=\"fx\" start=\"5\" end=\"10\"/><effect name=\"long\" end=\"20\"/>"
                 "<effect name=\"fx\" start=\"3\" end=\"3\"/><effect name=\"fx\" start=\"4\" end=\"2\"/></script>");
    script->registerEffect("fx", &fx);

    // Only the 5–10 entry draws: at 5.0 with local 0 and delta 0.001 from 4.999, and at 7.5 with
    // progress 2.5 / 5. The entries with end equal to or before start never draw.
    for (double t : {2.0, 3.0, 4.999, 5.0, 7.5, 10.0, 15.0})
        EXPECT_TRUE(script->update(t));
    EXPECT_EQ(log, (Log{"fx render 0 0.001 0", "fx render 2.5 2.5 0.5"}));
}

TEST(Script, ActiveEntriesDrawInFileOrder)
{
    Log log;
    RecordingEffect tunnel(log, "tunnel");
    RecordingEffect credits(log, "credits");
    auto script = scriptOf(
        "<script><effect name=\"tunnel\" start=\"0\" end=\"10\"/><effect name=\"credits\" start=\"5\" end=\"15\"/>"
        "<effect name=\"tunnel\" start=\"6\" end=\"8\"/></script>");
    // Registration order does not matter; file order does.
    script->registerEffect("credits", &credits);
    script->registerEffect("tunnel", &tunnel);

    EXPECT_TRUE(script->update(7.0));
    // At t=7 the tunnel entries are at 7 of 10 and 1 of 2, and credits at 2 of 10. One Effect
    // serves both tunnels.
    EXPECT_EQ(log, (Log{"tunnel render 7 7 0.7", "credits render 2 7 0.2", "tunnel render 1 7 0.5"}));
}

TEST(Script, RegisterEffectBindsByExactName)
{
    Log log;
    RecordingEffect first(log, "first");
    RecordingEffect second(log, "second");
    auto script = scriptOf("<script><effect name=\"tunnel\" end=\"10\"/><effect name=\"Tunnel\" end=\"10\"/>"
                           "<effect name=\"tunnel\" end=\"10\"/></script>");
    script->registerEffect("tunnel", &first);
    script->registerEffect("nothing", &first);
    const auto& entries = script->getEntries();
    // Binding is case-exact and reaches every entry with the name. A name that no entry has binds
    // nothing.
    EXPECT_EQ(entries[0]->getEffect(), &first);
    EXPECT_EQ(entries[1]->getEffect(), nullptr);
    EXPECT_EQ(entries[2]->getEffect(), &first);

    // Registering again replaces the effect on both tunnel entries.
    script->registerEffect("tunnel", &second);
    EXPECT_TRUE(script->update(1.0));
    EXPECT_EQ(log, (Log{"second render 1 1 0.1", "second render 1 1 0.1"}));
}

TEST(Script, ProgressStaysBelowOne)
{
    // (t - 0.2) / (0.9 - 0.2) rounds to exactly 1.0 for the last double below 0.9.
    auto script = scriptOf("<script><effect name=\"fx\" start=\"0.2\" end=\"0.9\"/></script>");

    class ProgressProbe : public Effect {
    public:
        double last = -1.0;
        void render(double, double, double progress) override { last = progress; }
    } probe;
    script->registerEffect("fx", &probe);
    const double t = std::nextafter(0.9, 0.0);
    // The rounding this case relies on is asserted first, so a failure shows which premise broke.
    ASSERT_EQ((t - 0.2) / (0.9 - 0.2), 1.0);
    EXPECT_TRUE(script->update(t));
    EXPECT_LT(probe.last, 1.0);
    EXPECT_GT(probe.last, 0.999);
}

TEST(Script, EntryWithoutAFiniteLocalTimeIsNotDrawn)
{
    // A decimal number beyond the range of a double still reads as infinite, as atof's does.
    auto script = scriptOf("<script><effect name=\"fx\" start=\"-1e999\" end=\"10\">"
                           "<trigger name=\"t\" value=\"v\" start=\"0\"/></effect>"
                           "<effect name=\"fx\" start=\"0\" end=\"1e999\"/></script>");
    Log log;
    RecordingEffect effect(log, "fx");
    script->registerEffect("fx", &effect);
    // The first entry's start reads as minus infinity, so its local time is infinite: no render
    // and no trigger firing. The second draws with progress 1 over infinity, which is 0.
    EXPECT_TRUE(script->update(1.0));
    EXPECT_EQ(log, (Log{"fx render 1 1 0"}));
}

TEST(Script, ParsesItsFileFromTheArchive)
{
    const ScratchFolder folder;
    const std::string& directory = folder.path();
    {
        Helper::ArchiveDirectory archive(directory, true);
        Helper::XmlParser parser;
        // script.kzml does not exist yet, so parseFile throws.
        EXPECT_THROW(Script::parseFile(archive, parser), Helper::FileException);

        const std::string text = "<script><effect name=\"fx\" start=\"1\" end=\"4\"/></script>";
        archive.createFile("script.kzml", blobOf(text));
        // parseFile fills the given parser from the archive's script.kzml, and the Script is built
        // from that parser.
        Script::parseFile(archive, parser);
        Script script(parser);
        ASSERT_EQ(script.getEntries().size(), 1u);
        EXPECT_EQ(script.getEntries()[0]->getName(), "fx");
        EXPECT_EQ(script.getLength(), 4.0);
        // The file is removed and the archive goes out of scope before the folder is checked.
        archive.getFile("script.kzml").remove();
    }
    // Nothing else was written beside the script.
    EXPECT_TRUE(std::filesystem::is_empty(directory));
}
