/*
 * Tests the authoring aids of the player: the jump and loop keys of PlaybackControl, the TimeLine
 * text, ScriptWatcher's reading of a changed script, and a whole Demo on the fake platform whose
 * saves, keys and clock are driven by hand. Unit tests build a Script from XML text through
 * scriptOf. The Demo tests use AuthoringDemoTest, which writes a data folder, gives the authoring
 * tools a test clock and advances the music through the fake sound layer before each frame, so
 * step(500) moves the music half a second.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Demo.h"
#include "app/PlaybackControl.h"
#include "app/ScriptWatcher.h"
#include "app/TimeLine.h"
#include "display/DirectDrawDevice2D.h"
#include "display/VirtualKey.h"
#include "music/Music.h"
#include "support/Archive.h"
#include "support/BitmapFont.h"
#include "support/Exception.h"
#include "support/XmlParser.h"
#include "tests/app/AppTestRig.h"
#include "tests/app/Process.h"
#include "tests/launcher/DataFolder.h"
#include "timeline/Script.h"
#include "tools/rar/RarWriter.h"

namespace {

// The Script is built from the caller's parser after it has read the text, which is why each test
// declares the parser itself.
std::unique_ptr<Script> scriptOf(Helper::XmlParser& parser, const std::string& text)
{
    parser.parseXml(Helper::Blob(text.data(), static_cast<int32_t>(text.size())));
    return std::make_unique<Script>(parser);
}

// What the player reads from a queue message.
Control key(int32_t type, int32_t param)
{
    // Value-initialised so every field not set here is zero before KeyDispatcher::read turns the
    // message into a Control.
    Message message{};
    message.type = type;
    message.param = param;
    return KeyDispatcher::read(message);
}

// Entries start at 0, 4, 4 (a second one), 9 and 30 (past the length of 20).
const char* const STARTS =
    "<script><effect name=\"a\" start=\"0\" end=\"20\"/><effect name=\"b\" start=\"4\" end=\"9\"/>"
    "<effect name=\"c\" start=\"4\" end=\"6\"/><effect name=\"b\" start=\"9\" end=\"12\"/>"
    "<effect name=\"d\" start=\"30\" end=\"10\"/></script>";

// Only two plain non-negative decimals with the start below the end make a loop: equal bounds, a
// reversed pair, a negative start, exponents, a missing or third field and a second dot are all
// refused.
TEST(PlaybackControl, LoopValuesFromTheCommandLine)
{
    struct Case {
        const char* value;
        std::optional<std::pair<double, double>> loop;
    };
    const Case cases[] = {
        {"10,20", std::make_pair(10.0, 20.0)},
        {"0,2.5", std::make_pair(0.0, 2.5)},
        {"1.5,1.75", std::make_pair(1.5, 1.75)},
        {"20,10", std::nullopt},
        {"5,5", std::nullopt},
        {"-1,4", std::nullopt},
        {"4", std::nullopt},
        {"a,b", std::nullopt},
        {"1,2,3", std::nullopt},
        {",3", std::nullopt},
        {"1e1,2e1", std::nullopt},
        {"1..2,3", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaybackControl::parseLoop(c.value), c.loop) << c.value;
}

TEST(PlaybackControl, KeysJumpBetweenEntryStartsAndSetTheLoop)
{
    Helper::XmlParser parser;
    std::unique_ptr<Script> script = scriptOf(parser, STARTS);
    struct Case {
        int32_t type;
        int32_t param;
        double at;
        std::optional<double> target;
    };
    // Over the STARTS entries, PageDown goes to the next later start (nothing after 9, as 30 lies
    // past the length); PageUp goes to the start before, where a time 0.2 s past a start counts as
    // at it and 0.3 s does not, so 9.2 gives 4, 9.3 gives 9 and 4.1 gives 0; Home gives 0. Only
    // key-down messages seek.
    const Case cases[] = {
        {MSG_KEY_DOWN, VK_NEXT, 0.0, 4.0},          {MSG_KEY_DOWN, VK_NEXT, 4.0, 9.0},
        {MSG_KEY_DOWN, VK_NEXT, 9.0, std::nullopt}, {MSG_KEY_DOWN, VK_PRIOR, 9.0, 4.0},
        {MSG_KEY_DOWN, VK_PRIOR, 9.2, 4.0},         {MSG_KEY_DOWN, VK_PRIOR, 9.3, 9.0},
        {MSG_KEY_DOWN, VK_PRIOR, 4.1, 0.0},         {MSG_KEY_DOWN, VK_PRIOR, 0.0, 0.0},
        {MSG_KEY_DOWN, VK_HOME, 15.0, 0.0},         {MSG_CHAR, VK_PRIOR, 9.0, std::nullopt},
        {MSG_KEY_DOWN, VK_LEFT, 9.0, std::nullopt}, {MSG_KEY_DOWN, '[', 9.0, std::nullopt},
        {MSG_CHAR, 'p', 9.0, std::nullopt},
    };
    // A new control for each row, so no loop state carries over between rows.
    for (const Case& c : cases) {
        PlaybackControl control;
        EXPECT_EQ(control.handle(key(c.type, c.param), c.at, *script), c.target)
            << c.type << " " << c.param << " at " << c.at;
        EXPECT_FALSE(control.getLoopStart()) << c.param;
    }

    // '[' then ']' makes a loop; either again clears it; bounds given backwards are swapped.
    PlaybackControl control;
    EXPECT_EQ(control.handle(key(MSG_CHAR, '['), 3.0, *script), std::nullopt);
    EXPECT_FALSE(control.hasLoop());
    // With only a start set, beforeFrame asks for no seek whatever the time.
    EXPECT_EQ(control.beforeFrame(50.0, 20.0), std::nullopt) << "half a loop does nothing";
    control.handle(key(MSG_CHAR, ']'), 7.0, *script);
    ASSERT_TRUE(control.hasLoop());
    EXPECT_EQ(*control.getLoopStart(), 3.0);
    EXPECT_EQ(*control.getLoopEnd(), 7.0);
    control.handle(key(MSG_CHAR, '['), 5.0, *script);
    EXPECT_FALSE(control.hasLoop());
    EXPECT_FALSE(control.getLoopStart());
    control.handle(key(MSG_CHAR, ']'), 2.0, *script);
    control.handle(key(MSG_CHAR, '['), 6.0, *script);
    ASSERT_TRUE(control.hasLoop());
    EXPECT_EQ(*control.getLoopStart(), 2.0);
    EXPECT_EQ(*control.getLoopEnd(), 6.0);
    control.clearLoop();
    control.handle(key(MSG_CHAR, '['), 6.0, *script);
    control.handle(key(MSG_CHAR, ']'), 6.0, *script);
    // Equal bounds make no loop, yet the start pressed last is kept.
    EXPECT_FALSE(control.hasLoop()) << "an empty loop";
    EXPECT_EQ(*control.getLoopStart(), 6.0);
}

TEST(PlaybackControl, LoopWrapsAtItsEndAndAtTheScriptsEnd)
{
    struct Case {
        double start;
        double end;
        double at;
        std::optional<double> target;
    };
    // With 20 as the script's end, 2..40 wraps at 20 rather than at 40; a time before the start,
    // or a loop starting past that end, is left alone.
    const Case cases[] = {
        {2.0, 4.0, 3.99, std::nullopt},   {2.0, 4.0, 4.0, 2.0},   {2.0, 4.0, 1.0, std::nullopt},
        {2.0, 40.0, 19.99, std::nullopt}, {2.0, 40.0, 20.0, 2.0}, {25.0, 40.0, 30.0, std::nullopt},
    };
    for (const Case& c : cases) {
        PlaybackControl control;
        control.setLoop(c.start, c.end);
        // The first call after setLoop seeks to the start; it is made here so each row checks a
        // later frame.
        control.beforeFrame(c.start, 20.0); // the first frame's seek to the start
        EXPECT_EQ(control.beforeFrame(c.at, 20.0), c.target) << c.start << ".." << c.end << " at " << c.at;
    }
    PlaybackControl fromCommandLine;
    fromCommandLine.setLoop(2.0, 4.0);
    // The first frame jumps to the loop start even from before it; later frames before the start
    // are left alone.
    EXPECT_EQ(fromCommandLine.beforeFrame(0.0, 20.0), 2.0);
    EXPECT_EQ(fromCommandLine.beforeFrame(1.0, 20.0), std::nullopt) << "only the first frame goes to the start";
}

TEST(TimeLine, TextShowsClockBarBeatAndActiveNames)
{
    struct Case {
        const char* root;
        double at;
        const char* text;
    };
    // The clock is mm:ss.hh, truncated (59.999 shows 59.99) and clamped at zero. With a tempo,
    // bar.beat counts from 1.1 at four beats a bar: at 120 a minute, 3.5 s is beat 7 from zero, so
    // bar 2 beat 4; at 90, 20 s is beat 30, so bar 8 beat 3. The names of the entries active at
    // that time follow, and there are none past the last end.
    const Case cases[] = {
        {"<script>", 0.0, "00:00.00 | a"},
        {"<script>", 4.5, "00:04.50 | a, b, c"},
        {"<script>", 9.0, "00:09.00 | a, b"},
        {"<script>", 59.999, "00:59.99"},
        {"<script>", 61.237, "01:01.23"},
        {"<script>", -3.0, "00:00.00"},
        {"<script tempo=\"120\">", 0.0, "00:00.00 | 1.1 | a"},
        {"<script tempo=\"120\">", 2.49, "00:02.49 | 2.1 | a"},
        {"<script tempo=\"120\">", 3.5, "00:03.50 | 2.4 | a"},
        {"<script tempo=\"90\">", 20.0, "00:20.00 | 8.3"},
    };
    for (const Case& c : cases) {
        Helper::XmlParser parser;
        std::string text = STARTS;
        // Swaps the 8-byte '<script>' at the front of STARTS for the row's root tag.
        text.replace(0, 8, c.root);
        EXPECT_EQ(TimeLine::text(c.at, *scriptOf(parser, text)), c.text) << c.root << " " << c.at;
    }
}

// The watcher on a clock of the test's own: a change is read once it has held still for
// SETTLE_SECONDS of it.
class ScriptWatcherTest : public ::testing::Test {
protected:
    void SetUp() override { data.writeText("script.kzml", "<script></script>"); }
    // Looks now and again after the settle time, as two frames far enough apart do.
    std::optional<std::string> settle(ScriptWatcher& watcher)
    {
        EXPECT_EQ(watcher.poll(), std::nullopt) << "read before it held still";
        now += 2 * ScriptWatcher::SETTLE_SECONDS;
        return watcher.poll();
    }
    void writeNewer(const std::string& text)
    {
        data.writeText("script.kzml", text);
        const std::string file = data.path("script.kzml");
        // Each save moves the modification time a further 1, 2, 3 and more seconds ahead, so saves
        // that land in the same tick of the file system's clock still get different times.
        std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(++saves));
    }

    DataFolder data;
    double now = 50.0;
    ScriptWatcher::Clock clock = [this] { return now; };
    int saves = 0;
};

TEST_F(ScriptWatcherTest, ReportsChangedBytesOnlyOnceTheyHoldStill)
{
    const std::string file = data.path("script.kzml");
    ScriptWatcher watcher(file, clock);
    // The file as found at construction is not reported.
    EXPECT_EQ(watcher.poll(), std::nullopt);

    writeNewer("<script> </script>");
    EXPECT_EQ(settle(watcher), "<script> </script>");
    EXPECT_EQ(watcher.poll(), std::nullopt);

    // Touched without a change; then replaced by renaming a new file over it.
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(50));
    // A new time over the same bytes is not reported as a change.
    EXPECT_EQ(settle(watcher), std::nullopt);
    data.writeText("next.tmp", "<script>!</script>");
    std::filesystem::rename(data.path("next.tmp"), file);
    EXPECT_EQ(settle(watcher), "<script>!</script>");

    // Gone for a moment during a save, then back with new bytes.
    std::filesystem::remove(file);
    EXPECT_EQ(settle(watcher), std::nullopt);
    writeNewer("<script>?</script>");
    EXPECT_EQ(settle(watcher), "<script>?</script>");
}

// An editor that truncates and writes in pieces, pausing between them: neither the empty
// file nor the half is ever handed over, only the whole once it holds still.
TEST_F(ScriptWatcherTest, ATruncateAndWriteSaveIsReadWholeOnly)
{
    ScriptWatcher watcher(data.path("script.kzml"), clock);
    const std::string whole = "<script>\n<effect name=\"grid\" start=\"0\" end=\"5\"/>\n</script>\n";
    writeNewer("");
    EXPECT_EQ(watcher.poll(), std::nullopt);
    now += 10 * ScriptWatcher::SETTLE_SECONDS;
    // An empty file is never handed over, even after ten settle times.
    EXPECT_EQ(watcher.poll(), std::nullopt) << "an empty file is a save in progress";
    writeNewer(whole.substr(0, 20));
    EXPECT_EQ(watcher.poll(), std::nullopt);
    // Each write starts the settle time again, so the half-written text is never read.
    now += ScriptWatcher::SETTLE_SECONDS / 2; // the pause in the middle of the save
    EXPECT_EQ(watcher.poll(), std::nullopt);
    writeNewer(whole);
    EXPECT_EQ(watcher.poll(), std::nullopt);
    now += ScriptWatcher::SETTLE_SECONDS / 2;
    EXPECT_EQ(watcher.poll(), std::nullopt);
    now += ScriptWatcher::SETTLE_SECONDS;
    // The whole text comes back 1.5 settle times after the last write.
    EXPECT_EQ(watcher.poll(), whole);
}

TEST_F(ScriptWatcherTest, AScriptPastTheSizeCapIsRefusedOnceNamingIt)
{
    ScriptWatcher watcher(data.path("script.kzml"), clock);
    writeNewer(std::string(Script::MAX_BYTES + 1, ' '));
    EXPECT_EQ(watcher.poll(), std::nullopt);
    now += 2 * ScriptWatcher::SETTLE_SECONDS;
    try {
        watcher.poll();
        ADD_FAILURE() << "no refusal";
    } catch (const Helper::Exception& e) {
        // 16777217 is the size written above, MAX_BYTES plus one.
        EXPECT_NE(std::string(e.what()).find("script.kzml' is 16777217 bytes, more than the 16 MB a script may have"),
                  std::string::npos)
            << e.what();
    }
    // A refused size throws on one poll only; the same save is not refused again.
    EXPECT_EQ(watcher.poll(), std::nullopt) << "said once per save";
}

constexpr uint32_t PAINT = 0xFF203040u;
constexpr uint32_t SECOND = 0xFF405060u;

// The player over a data folder with the fake platform, two effects and a controllable clock.
class AuthoringDemoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        data.writeFont();
        data.writeLoadingPicture();
        data.writeText("script.kzml", "<script><effect name=\"paint\" start=\"0\" end=\"10\"/></script>");
        // Switches the working directory to the data folder for the test's life; declared after
        // data, it is destroyed before the folder.
        cwd = std::make_unique<WorkingDirectory>(data.root);
    }

    // Registers two effect slots whose factories store a raw pointer to the effect they build; the
    // pointer stays null for a slot the script never builds. Only 'paint' carries the trigger word
    // 'x'.
    void startDemo(const std::string& commandLine = "/skipconfig")
    {
        EffectRoster roster;
        roster.slots.push_back({"paint",
                                [this](DemoContext& context) {
                                    auto effect = std::make_unique<PaintEffect>(context, "paint", rig.events, PAINT);
                                    paint = effect.get();
                                    return std::unique_ptr<Effect>(std::move(effect));
                                },
                                PAINT_TRIGGERS});
        roster.slots.push_back({"second", [this](DemoContext& context) {
                                    auto effect = std::make_unique<PaintEffect>(context, "second", rig.events, SECOND);
                                    second = effect.get();
                                    return std::unique_ptr<Effect>(std::move(effect));
                                }});
        roster.registration = {0, 1};
        services = rig.services(commandLine);
        demo = std::make_unique<Demo>(services, roster);
        // Set before start(), so every reading of the authoring clock uses the test's now.
        demo->getAuthoring().setClock([this] { return now; });
        ASSERT_TRUE(demo->start());
    }
    std::optional<int> step(int milliseconds = 0)
    {
        // Advances the fake sound by the given milliseconds, then runs one frame; every test
        // expects that frame's result to be empty.
        rig.sound.advance(milliseconds);
        return demo->frame();
    }
    void post(int32_t type, int32_t param) { demo->getContext().device->postMessage(type, param, 0, 0, 0); }
    double musicTime() { return demo->getContext().music->getTimer(); }
    // Saves the script with a new modification time, as an editor does, and lets it hold
    // still long enough to be read on the next frame.
    void save(const std::string& text)
    {
        data.writeText("script.kzml", text);
        const std::string file = data.path("script.kzml");
        std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(++saves));
        // Without a watcher, as with the archive, this poll is skipped; otherwise it must find the
        // change not yet settled.
        if (ScriptWatcher* watcher = demo->getAuthoring().getWatcher()) {
            EXPECT_EQ(watcher->poll(), std::nullopt);
        }
        now += 2 * ScriptWatcher::SETTLE_SECONDS;
    }
    static constexpr TriggerWord X{"x"};
    static constexpr std::array PAINT_TRIGGERS{X};

    DataFolder data;
    std::unique_ptr<WorkingDirectory> cwd;
    AppRig rig;
    DemoServices services;
    // Declared after rig, so the demo and the effects it owns are destroyed while rig.events still
    // exists for their logging.
    std::unique_ptr<Demo> demo;
    PaintEffect* paint = nullptr;
    PaintEffect* second = nullptr;
    int saves = 0;
    double now = 0.0;
};

TEST_F(AuthoringDemoTest, AChangedScriptIsReadAgainAtTheSameMusicTime)
{
    startDemo();
    // One frame, at 3 s.
    EXPECT_FALSE(step(3000));
    ASSERT_EQ(paint->times.size(), 1u);

    save("<script><effect name=\"second\" start=\"2\" end=\"30\"/></script>");
    EXPECT_FALSE(step(500));
    EXPECT_DOUBLE_EQ(demo->getFrameTime(), 3.5);
    EXPECT_DOUBLE_EQ(musicTime(), 3.5) << "no seek";
    EXPECT_EQ(paint->times.size(), 1u) << "the old entry is gone";
    ASSERT_EQ(second->times.size(), 1u);
    // 1.5 is the frame's 3.5 s less the entry's start of 2 s.
    EXPECT_DOUBLE_EQ(second->times.back(), 1.5);
    EXPECT_DOUBLE_EQ(second->deltas.back(), 0.5) << "the clock runs on from the previous frame";
    EXPECT_DOUBLE_EQ(demo->getScript()->getLength(), 30.0);
    EXPECT_EQ(demo->getAuthoring().getMessage(), "");

    // A broken save keeps the script that works and says why, where.
    save("<script>\n<effect name=\"paint\" start=\"0\" end=\"10\"/>\n<effect name\"second\" end=\"5\"/></script>");
    EXPECT_FALSE(step(500));
    EXPECT_EQ(second->times.size(), 2u);
    EXPECT_EQ(paint->times.size(), 1u);
    EXPECT_EQ(demo->getAuthoring().getMessage(),
              "script.kzml:3:9: error: expected '=' and a value after the attribute name");
    save("<scripts></scripts>");
    EXPECT_FALSE(step(500));
    EXPECT_EQ(second->times.size(), 3u);
    EXPECT_EQ(demo->getAuthoring().getMessage(), "script.kzml:1:1: error: the root element is <scripts>, not <script>");
    // The judge's errors keep the old script as the reader's do, and the error stays however
    // long it takes to mend it.
    save("<script>\n<effect name=\"paint\" start=\"0\" end=\"10\"/>\n<effect name=\"flars\" start=\"0\" "
         "end=\"10\"/>\n</script>");
    EXPECT_FALSE(step(500));
    EXPECT_EQ(second->times.size(), 4u);
    EXPECT_EQ(paint->times.size(), 1u);
    EXPECT_EQ(demo->getAuthoring().getMessage(), "script.kzml:3:9: error: unknown effect 'flars'");
    now += 10 * AuthoringTools::MESSAGE_SECONDS;
    EXPECT_EQ(demo->getAuthoring().getMessage(), "script.kzml:3:9: error: unknown effect 'flars'");

    // Mended: read again, the message goes.
    save("<script><effect name=\"paint\" start=\"0\" end=\"10\"/></script>");
    EXPECT_FALSE(step(500));
    EXPECT_EQ(paint->times.size(), 2u);
    // Four more frames of half a second after 3.5 s give 5.5.
    EXPECT_DOUBLE_EQ(paint->times.back(), 5.5);
    EXPECT_EQ(demo->getAuthoring().getMessage(), "");

    // A script with warnings only is taken; its first warning shows for a few seconds.
    save("<script>\n<effect name=\"paint\" start=\"0\" end=\"10\"/>\n<effect name=\"paint\" start=\"5\" "
         "end=\"12\"/>\n</script>");
    EXPECT_FALSE(step(0));
    EXPECT_DOUBLE_EQ(demo->getScript()->getLength(), 12.0);
    const std::string warned =
        "script.kzml:3:1: warning: the 'paint' entry 5-12 s overlaps the one at line 2 (0-10 s): "
        "the later paints over the earlier";
    EXPECT_EQ(demo->getAuthoring().getMessage(), warned);
    // The warning lasts MESSAGE_SECONDS: still shown 0.1 s before, gone 0.1 s after.
    now += AuthoringTools::MESSAGE_SECONDS - 0.1;
    EXPECT_EQ(demo->getAuthoring().getMessage(), warned);
    now += 0.2;
    EXPECT_EQ(demo->getAuthoring().getMessage(), "");
}

// Saves that once ended a running player or said nothing: each keeps the script that plays,
// and the border says why.
TEST_F(AuthoringDemoTest, HugeOrEmptySavesKeepThePlayerGoing)
{
    startDemo();
    EXPECT_FALSE(step(1000));
    const std::string ones(100000, '1');
    struct Case {
        const char* what;
        std::string text;
        std::string message;
    };
    // Column 30 is where 'start' begins: 8 bytes of '<script>', 8 of '<effect ' and 13 of
    // 'name="paint" '. The message quotes only the first 40 digits.
    const Case cases[] = {
        {"a number of 100,000 digits", "<script><effect name=\"paint\" start=\"" + ones + "\" end=\"10\"/></script>",
         "script.kzml:1:30: error: \"start\" of <effect> is '" + ones.substr(0, 40) +
             "...' (100000 bytes), beyond the 2147483 seconds it may reach"},
        {"more elements than a script may have",
         [] {
             std::string text = "<script>";
             for (int32_t i = 0; i < Helper::XmlParser::MAX_ELEMENTS; ++i)
                 text += "</a>";
             return text + "</script>";
         }(),
         "script.kzml:1:" + std::to_string(9 + 4 * (Helper::XmlParser::MAX_ELEMENTS - 1)) +
             ": error: the file holds more than " + std::to_string(Helper::XmlParser::MAX_ELEMENTS) +
             " elements, as many as a script may have"},
        {"left empty", "", "script.kzml: the file is empty; the previous script goes on"},
    };
    size_t frames = paint->times.size();
    for (const Case& c : cases) {
        save(c.text);
        EXPECT_FALSE(step(100)) << c.what;
        EXPECT_EQ(paint->times.size(), ++frames) << c.what << ": the old script plays on";
        EXPECT_EQ(demo->getAuthoring().getMessage(), c.message) << c.what;
    }
    // Written again: read, and the note of the empty file goes.
    save("<script><effect name=\"paint\" start=\"0\" end=\"20\"/></script>");
    EXPECT_FALSE(step(100));
    EXPECT_DOUBLE_EQ(demo->getScript()->getLength(), 20.0);
    EXPECT_EQ(demo->getAuthoring().getMessage(), "");
}

TEST_F(AuthoringDemoTest, TriggersOfTheNewScriptFollowFromTheInstantOfReading)
{
    startDemo();
    EXPECT_FALSE(step(3000));
    // One firing is past (at 1 s), one is now due (at 3 s), one is to come (at 5 s).
    save("<script><effect name=\"paint\" start=\"0\" end=\"10\">"
         "<trigger name=\"x\" start=\"1\" repeat=\"3\" delay=\"2\"/></effect></script>");
    // Read at 3 s with firings due at 1, 3 and 5 s: the count is 2 at once, stays 2 at 4 s and
    // reaches 3 at 5 s.
    EXPECT_FALSE(step(0));
    const Script& script = *demo->getScript();
    EXPECT_EQ(script.getEntries()[0]->getTriggers()[0].getCount(), 2) << "the 1 s firing counts as done";
    EXPECT_FALSE(step(1000));
    EXPECT_EQ(script.getEntries()[0]->getTriggers()[0].getCount(), 2);
    EXPECT_FALSE(step(1000));
    EXPECT_EQ(script.getEntries()[0]->getTriggers()[0].getCount(), 3);
}

TEST_F(AuthoringDemoTest, WithTheArchiveTheScriptIsNotReadAgain)
{
    // The same files packed into quillmarsh.rar, which the player then reads instead; the
    // loose script beside it changes, the archive's does not.
    {
        // The block ends the writer, after finish(), before the player starts reading the archive.
        RarWriter rar(data.path("quillmarsh.rar"));
        for (const char* name : {"script.kzml", "system/font.tga", "system/loading.png"}) {
            const std::string bytes = Process::readFile(data.path(name));
            rar.addFile(name, bytes.data(), bytes.size(), 0);
        }
        rar.finish();
    }
    startDemo("/skipconfig /loop=1,3");
    EXPECT_FALSE(step(500));
    save("<script><effect name=\"second\" start=\"0\" end=\"10\"/></script>");
    EXPECT_FALSE(step(500));
    EXPECT_FALSE(step(500));
    // The script it reads names no "second", so that effect is not even built.
    EXPECT_EQ(second, nullptr);
    // Three frames: 1 s (the loop start), 1.5 s and 2 s.
    EXPECT_EQ(paint->times.size(), 3u);
    // Loops work from the archive too.
    EXPECT_FALSE(step(1000));
    // The music reaches 3 s, the loop's end, so the frame is taken back to 1 s.
    EXPECT_DOUBLE_EQ(demo->getFrameTime(), 1.0);
}

TEST_F(AuthoringDemoTest, LoopFromTheCommandLinePlaysItsPassageOverAndOver)
{
    startDemo("/skipconfig /loop=2,4");
    EXPECT_FALSE(step());
    EXPECT_DOUBLE_EQ(demo->getFrameTime(), 2.0);
    EXPECT_DOUBLE_EQ(paint->times.back(), 2.0);
    EXPECT_FALSE(step(1900));
    EXPECT_NEAR(demo->getFrameTime(), 3.9, 1e-6);
    EXPECT_FALSE(step(100));
    // At exactly 4 s the loop's end is reached, and both the frame and the music go back to 2.
    EXPECT_DOUBLE_EQ(demo->getFrameTime(), 2.0) << "wrapped at the end";
    EXPECT_DOUBLE_EQ(musicTime(), 2.0);

    // The keys clear it; then the passage runs on.
    post(MSG_CHAR, ']');
    // The ']' posted above clears the loop that was set from the command line.
    EXPECT_FALSE(step());
    EXPECT_FALSE(demo->getAuthoring().getPlayback().hasLoop());
    EXPECT_FALSE(step(2500));
    // 2 s plus 2.5 s of music, now past the old end of 4.
    EXPECT_DOUBLE_EQ(demo->getFrameTime(), 4.5);
}

TEST_F(AuthoringDemoTest, JumpKeysSeekAndKeepAPause)
{
    data.writeText("script.kzml", "<script><effect name=\"paint\" start=\"0\" end=\"10\"/>"
                                  "<effect name=\"second\" start=\"6\" end=\"8\"/></script>");
    startDemo();
    EXPECT_FALSE(step(1000));
    post(MSG_KEY_DOWN, VK_NEXT);
    EXPECT_FALSE(step());
    EXPECT_DOUBLE_EQ(musicTime(), 6.0);
    post(MSG_CHAR, 'p');
    EXPECT_FALSE(step(500));
    // Paused at 6.5: back to the start of the entry playing, then to the one before.
    post(MSG_KEY_DOWN, VK_PRIOR);
    EXPECT_FALSE(step());
    EXPECT_TRUE(demo->isPaused());
    EXPECT_DOUBLE_EQ(demo->getPausedTime(), 6.0);
    post(MSG_KEY_DOWN, VK_PRIOR);
    EXPECT_FALSE(step());
    EXPECT_DOUBLE_EQ(demo->getPausedTime(), 0.0);
    post(MSG_KEY_DOWN, VK_NEXT);
    EXPECT_FALSE(step());
    post(MSG_KEY_DOWN, VK_NEXT);
    EXPECT_FALSE(step(700));
    // Paused, so the 700 ms step leaves the frame at 6.
    EXPECT_DOUBLE_EQ(demo->getFrameTime(), 6.0) << "no entry starts after 6";
    post(MSG_KEY_DOWN, VK_HOME);
    EXPECT_FALSE(step());
    EXPECT_DOUBLE_EQ(demo->getPausedTime(), 0.0);
}

TEST_F(AuthoringDemoTest, TKeyShowsTheTimeLineInTheTopBorder)
{
    data.writeText("script.kzml", "<script tempo=\"60\"><effect name=\"paint\" start=\"0\" end=\"10\"/></script>");
    startDemo();
    Helper::Image& screen = *demo->getContext().screen;
    const int offsetX = demo->getContext().offsetX;
    const int offsetY = demo->getContext().offsetY;
    ASSERT_GE(offsetY, 16) << "a window has a border above the frame";
    // Counts the pixels above the frame that are not black once alpha is masked off; the pitch is
    // in bytes, so dividing by 4 gives pixels per row.
    auto borderInk = [&] {
        int ink = 0;
        for (int y = 0; y < offsetY; ++y)
            for (int x = 0; x < screen.getWidth(); ++x)
                ink += (screen.getPixels()[y * screen.getPitch() / 4 + x] & 0xFFFFFF) != 0;
        return ink;
    };
    EXPECT_FALSE(step(1230));
    EXPECT_EQ(borderInk(), 0);

    post(MSG_CHAR, 't');
    EXPECT_FALSE(step());
    EXPECT_TRUE(demo->getAuthoring().isTimeLineShown());
    Helper::Image32 expected(screen.getWidth(), screen.getHeight());
    std::fill(expected.getPixels(), expected.getPixels() + screen.getWidth() * screen.getHeight(), 0u);
    Helper::BitmapFont font;
    Helper::Image32 picture;
    demo->getContext().archive->loadImage(picture, "system/font.tga");
    // The expected border is drawn with the same font file, 4 pixels right of the frame's left
    // edge and 16 pixels above its top.
    font.load(picture, 2, "");
    // At tempo 60 a beat lasts a second, so 1.23 s is bar 1 beat 2.
    EXPECT_EQ(TimeLine::text(1.23, *demo->getScript()), "00:01.23 | 1.2 | paint");
    font.drawText(expected, offsetX + 4, offsetY - 16, "00:01.23 | 1.2 | paint");
    for (int y = 0; y < offsetY; ++y)
        for (int x = 0; x < screen.getWidth(); ++x)
            ASSERT_EQ(screen.getPixels()[y * screen.getPitch() / 4 + x] & 0xFFFFFF,
                      expected.getPixels()[y * screen.getWidth() + x] & 0xFFFFFF)
                << "at " << x << "," << y;
    EXPECT_GT(borderInk(), 20);
    // The frame below is the effect's.
    EXPECT_EQ(screen.getPixels()[offsetY * screen.getPitch() / 4 + offsetX] & 0xFFFFFF, PAINT & 0xFFFFFF);

    // The capital 'T' hides the line again.
    post(MSG_CHAR, 'T');
    EXPECT_FALSE(step());
    EXPECT_EQ(borderInk(), 0);
}

// Presenting clears the border on all four sides and copies the frame over the rest: whatever
// the surfaces held before (here a full-screen mode with a border around every side, flipping
// between two surfaces) is gone from each frame shown.
TEST_F(AuthoringDemoTest, PresentClearsEveryBorderAndCopiesTheFrame)
{
    // A single 640x480 mode for the full-screen switch; the 512x256 frame then sits inside a
    // border on every side.
    rig.platform.display.modes = {FakeDisplay::mode32(640, 480)};
    startDemo("/skipconfig /modeswitch");
    FakeDisplay& display = rig.platform.display;
    const int left = demo->getContext().offsetX;
    const int top = demo->getContext().offsetY;
    ASSERT_GT(left, 0);
    ASSERT_GT(top, 0);
    // Both surfaces are filled with 0xFF, so any pixel left undrawn shows as white.
    for (std::vector<uint8_t>& buffer : display.buffers)
        std::fill(buffer.begin(), buffer.end(), 0xFF);
    // Two frames, so both surfaces of the flip are checked.
    for (int frame = 0; frame < 2; ++frame) {
        EXPECT_FALSE(step(20));
        ASSERT_EQ(display.shown.size(), static_cast<size_t>(display.shownPitch) * 480);
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) {
                uint32_t pixel = 0;
                std::memcpy(&pixel, display.shown.data() + static_cast<size_t>(y) * display.shownPitch + x * 4, 4);
                const bool inFrame = x >= left && x < left + 512 && y >= top && y < top + 256;
                ASSERT_EQ(pixel & 0xFFFFFF, inFrame ? PAINT & 0xFFFFFF : 0u)
                    << "frame " << frame << " at " << x << "," << y;
            }
        }
    }
}

} // namespace
