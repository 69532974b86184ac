#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "app/Demo.h"
#include "display/DirectDrawDevice2D.h"
#include "display/VirtualKey.h"
#include "music/Music.h"
#include "support/Archive.h"
#include "support/BitmapFont.h"
#include "support/Exception.h"
#include "tests/app/AppTestRig.h"
#include "tests/launcher/DataFolder.h"
#include "timeline/Script.h"

namespace {

constexpr uint32_t PAINT = 0xFF203040u;
constexpr const char* SCRIPT =
    "<script><effect name=\"paint\" start=\"0\" end=\"10\"/><effect name=\"second\" start=\"0\" end=\"10\"/></script>";

class DemoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        data.writeFont();
        data.writeLoadingPicture();
        data.writeText("script.kzml", SCRIPT);
        cwd = std::make_unique<WorkingDirectory>(data.root);
    }

    // Two effects that paint the frame; the second may be made to throw while it is built.
    EffectRoster roster(std::function<void()> secondThrows = nullptr)
    {
        EffectRoster result;
        result.slots.push_back({"paint", [this](DemoContext& context) {
                                    auto effect = std::make_unique<PaintEffect>(context, "paint", rig.events, PAINT);
                                    paint = effect.get();
                                    return std::unique_ptr<Effect>(std::move(effect));
                                }});
        result.slots.push_back({"second", [this, secondThrows](DemoContext& context) {
                                    if (secondThrows)
                                        secondThrows();
                                    return std::unique_ptr<Effect>(
                                        std::make_unique<PaintEffect>(context, "second", rig.events, PAINT));
                                }});
        result.registration = {0, 1};
        return result;
    }

    void startDemo(const std::string& commandLine = "/skipconfig")
    {
        services = rig.services(commandLine);
        demo = std::make_unique<Demo>(services, roster());
        ASSERT_TRUE(demo->start());
    }

    std::optional<int> step(int milliseconds = 0)
    {
        rig.sound.advance(milliseconds);
        return demo->frame();
    }
    void post(int32_t type, int32_t param) { demo->getContext().device->postMessage(type, param, 0, 0, 0); }
    void press(char character) { post(MSG_CHAR, character); }
    void seekTo(double seconds) { demo->getContext().music->setTimer(static_cast<float>(seconds)); }
    double musicTime() { return demo->getContext().music->getTimer(); }
    uint32_t framePixel(int x, int y) { return demo->getContext().frame->getRow(y)[x]; }

    // The frame as the loop leaves it before presenting: painted, with the box and text on top.
    void expectFpsBox(const std::string& text)
    {
        Helper::Image32 expected(512, 256);
        for (int y = 0; y < 256; ++y)
            std::fill_n(expected.getRow(y), 512, PAINT);
        for (int y = 2; y <= 10; ++y)
            std::fill(expected.getRow(y) + 2, expected.getRow(y) + 55, 0x550000u);
        Helper::BitmapFont font;
        Helper::Image32 picture;
        demo->getContext().archive->loadImage(picture, "system/font.tga");
        font.load(picture, 2, "");
        font.drawText(expected, 4, 0, text);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 512; ++x)
                ASSERT_EQ(framePixel(x, y), expected.getRow(y)[x]) << "at " << x << "," << y << " for " << text;
    }

    DataFolder data;
    std::unique_ptr<WorkingDirectory> cwd;
    AppRig rig;
    DemoServices services;
    std::unique_ptr<Demo> demo;
    PaintEffect* paint = nullptr;
};

TEST_F(DemoTest, PauseFreezesTheClockAndResumesWhereSeeksWhilePausedLeftIt)
{
    startDemo();
    EXPECT_FALSE(step(5000));
    EXPECT_DOUBLE_EQ(demo->getFrameTime(), 5.0);

    press('p');
    EXPECT_FALSE(step());
    EXPECT_TRUE(demo->isPaused());
    EXPECT_DOUBLE_EQ(demo->getPausedTime(), 5.0);

    // The music is stopped: time passing moves nothing, the effects draw the frozen time.
    EXPECT_FALSE(step(3000));
    EXPECT_DOUBLE_EQ(demo->getFrameTime(), 5.0);
    EXPECT_DOUBLE_EQ(paint->times.back(), 5.0);
    EXPECT_DOUBLE_EQ(paint->deltas.back(), 0.0);

    post(MSG_KEY_DOWN, VK_LEFT);
    EXPECT_FALSE(step());
    post(MSG_KEY_DOWN, VK_LEFT);
    EXPECT_FALSE(step());
    EXPECT_DOUBLE_EQ(demo->getPausedTime(), 3.0);
    EXPECT_DOUBLE_EQ(demo->getFrameTime(), 4.0);

    press('P');
    EXPECT_FALSE(step());
    EXPECT_FALSE(demo->isPaused());
    EXPECT_EQ(rig.sound.calls.back(), "play 1");
    EXPECT_NE(std::find(rig.sound.calls.begin(), rig.sound.calls.end(), "setTime 1 3000"), rig.sound.calls.end());
    EXPECT_FALSE(step(250));
    EXPECT_DOUBLE_EQ(demo->getFrameTime(), 3.25);
}

TEST_F(DemoTest, ArrowKeysSeekOneSecondWithinTheScript)
{
    struct Case {
        double at;
        int32_t key;
        bool paused;
        double expected;
    } cases[] = {
        {0.8, VK_LEFT, false, 0.8}, // would go below 0
        {1.5, VK_LEFT, false, 0.5},  {8.5, VK_RIGHT, false, 9.5},
        {9.0, VK_RIGHT, false, 9.0},                            // 9 + 1 is not below the length 10
        {9.5, VK_RIGHT, true, 9.5},  {1.0, VK_LEFT, true, 1.0}, // 1 - 1 is not above 0
        {2.0, VK_LEFT, true, 1.0},   {5.0, VK_UP, false, 5.0},  // other keys do nothing
    };
    startDemo();
    for (const Case& c : cases) {
        if (demo->isPaused()) {
            press('p');
            step();
        }
        seekTo(c.at);
        step();
        if (c.paused) {
            press('p');
            step();
        }
        post(MSG_KEY_DOWN, c.key);
        step();
        const double position = c.paused ? demo->getPausedTime() : musicTime();
        EXPECT_NEAR(position, c.expected, 0.0015) << "from " << c.at << " key " << c.key;
    }
}

TEST_F(DemoTest, FramesPerSecondBoxShowsMeasuresAndReadsNotAvailableWhilePaused)
{
    // The unscaled window: the overlays stand in the frame.
    startDemo("/skipconfig /windowed");
    step(1000);
    press('f');
    step(); // shown at 1.000: fps 0 until the first measurement, five frames later
    expectFpsBox("fps: 0.00");
    for (int i = 0; i < 4; ++i)
        step(10);
    EXPECT_DOUBLE_EQ(demo->getFps(), 0.0);
    step(10); // 1.050: five frames over 50 ms
    EXPECT_NEAR(demo->getFps(), 100.0, 1e-6);
    step(10);
    expectFpsBox("fps: 100.00");
    for (int i = 0; i < 4; ++i)
        step(10); // 1.100: the next five frames over the next 50 ms read the same
    EXPECT_NEAR(demo->getFps(), 100.0, 1e-6);

    press('p');
    step();
    expectFpsBox("fps: n/a");

    // Hidden and shown again, the value stays until the next measurement.
    press('p');
    step();
    press('F');
    step();
    EXPECT_FALSE(demo->isFpsShown());
    EXPECT_EQ(framePixel(3, 3), PAINT);
    press('F');
    step();
    expectFpsBox("fps: 100.00");
}

TEST_F(DemoTest, FramesPerSecondKeepTheLastFigureWhileTheClockStandsStill)
{
    // The unscaled window: the overlays stand in the frame.
    startDemo("/skipconfig /windowed");
    step(1000);
    press('f');
    step();
    for (int i = 0; i < 5; ++i)
        step(10);
    ASSERT_NEAR(demo->getFps(), 100.0, 1e-6);

    // Paused, five frames measure an interval of zero; resumed, the first five frames start
    // from the reference the resume took, on a clock that may not have moved yet.
    press('p');
    for (int i = 0; i < 7; ++i)
        step(10);
    EXPECT_NEAR(demo->getFps(), 100.0, 1e-6);
    press('p');
    for (int i = 0; i < 6; ++i)
        step();
    EXPECT_NEAR(demo->getFps(), 100.0, 1e-6);
    step();
    expectFpsBox("fps: 100.00");
    // A clock that moves again is measured again: five frames over the 80 ms since the
    // reference the empty measurement took.
    for (int i = 0; i < 4; ++i)
        step(20);
    EXPECT_NEAR(demo->getFps(), 62.5, 1e-6);
}

TEST_F(DemoTest, ProgressBarMarksThePausedTime)
{
    // The unscaled window: the overlays stand in the frame.
    startDemo("/skipconfig /windowed");
    step(5000);
    press('p');
    step();
    // 5 of 10 seconds: m = 254, the marker covers columns 255 to 257 of rows 249 to 252.
    for (int y = 248; y <= 253; ++y) {
        for (int x = 0; x < 512; ++x) {
            uint32_t expected = PAINT;
            if (x >= 4 && x <= 507)
                expected = (y >= 249 && y <= 252 && x >= 255 && x <= 257) ? 0x00FF00u : 0x550000u;
            ASSERT_EQ(framePixel(x, y), expected) << x << "," << y;
        }
    }
    EXPECT_EQ(framePixel(100, 247), PAINT);
}

TEST_F(DemoTest, FillingTheScreenPutsTheOverlaysInTheRowsAroundTheFrameWhereTheyFit)
{
    // The display shows `band` rows of the screen above and below the frame (64..319).
    struct Case {
        const char* commandLine;
        int band;
        bool boxInBand;
        bool barInBand;
    } cases[] = {
        {"/skipconfig", 16, true, true}, // 1920 x 1080: a line of text each side
        {"/skipconfig", 15, true, true}, // 1366 x 768: less than a line, room for the box
        {"/skipconfig", 64, true, true}, // the whole picture shows
        {"/skipconfig", 8, false, true}, // room for the bar only
        {"/skipconfig", 7, false, false},
        {"/skipconfig", 0, false, false}, // wider than 2:1
        {"/skipconfig /zoom=2", 16, true, true},
        // The whole picture scaled: its border takes them; the unscaled window keeps them in
        // the frame.
        {"/skipconfig /border", 64, true, true},
        {"/skipconfig /windowed /border", 64, true, true},
        {"/skipconfig /windowed", 64, false, false},
    };
    for (const Case& c : cases) {
        const std::string name = std::string(c.commandLine) + " band " + std::to_string(c.band);
        rig.platform.display.bandRows = c.band;
        startDemo(c.commandLine);
        step(5000);
        press('f');
        step();
        press('p');
        step();
        const Helper::Image& screen = *demo->getContext().screen;
        // The box's background (between the letters) at the right end of the line above the
        // frame, or at its usual place in the frame; the bar's in the last rows shown, or in
        // the frame's.
        auto boxAt = [](const Helper::Image& image, int left, int top) {
            int count = 0;
            for (int y = top + 2; y <= top + 10; ++y)
                count +=
                    static_cast<int>(std::count(image.getRow(y) + left + 2, image.getRow(y) + left + 55, 0x550000u));
            return count > 0;
        };
        EXPECT_EQ(boxAt(screen, 456, 48), c.boxInBand) << name;
        EXPECT_EQ(boxAt(*demo->getContext().frame, 0, 0), !c.boxInBand) << name;
        EXPECT_EQ(screen.getRow(64 + 5)[470], PAINT) << name;
        if (c.band >= 5) {
            EXPECT_EQ(screen.getRow(320 + c.band - 5)[100] == 0x550000u, c.barInBand) << name;
        }
        EXPECT_EQ(framePixel(100, 250) == 0x550000u, !c.barInBand) << name;
        // Rows that do not show get nothing.
        if (c.band < 64 && c.band >= 16) {
            EXPECT_EQ(screen.getRow(64 - c.band - 1)[470], 0u) << name;
        }
        demo.reset();
    }
}

TEST_F(DemoTest, OneMessageIsHandledPerFrame)
{
    startDemo();
    step(1000);
    press('p');
    press('f');
    step();
    EXPECT_TRUE(demo->isPaused());
    EXPECT_FALSE(demo->isFpsShown());
    step();
    EXPECT_TRUE(demo->isFpsShown());
    // Key-up, other characters and a key-down of a letter do nothing.
    post(MSG_KEY_UP, VK_LEFT);
    press('x');
    post(MSG_KEY_DOWN, 'P');
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(step());
    EXPECT_TRUE(demo->isPaused());
    EXPECT_TRUE(demo->isFpsShown());
    EXPECT_DOUBLE_EQ(demo->getPausedTime(), 1.0);
}

TEST_F(DemoTest, LoopEndsOnTheFrameTheScriptEndsWithoutPresentingIt)
{
    startDemo();
    EXPECT_FALSE(step(9990));
    const int presented = rig.platform.display.blits;
    const size_t renders = paint->times.size();
    press('p'); // waiting, but never handled
    EXPECT_EQ(step(20), Demo::EXIT_END);
    EXPECT_EQ(rig.platform.display.blits, presented);
    EXPECT_EQ(paint->times.size(), renders);
    EXPECT_FALSE(demo->isPaused());
}

TEST_F(DemoTest, ScriptLongerThanTheSongPlaysToItsEndSilently)
{
    rig.sound.lengthMilliseconds = 4000;
    startDemo();
    EXPECT_FALSE(step(3990));
    EXPECT_FALSE(step(10)); // the song is over at 4 s
    EXPECT_FALSE(step(3000));
    EXPECT_DOUBLE_EQ(demo->getFrameTime(), 7.0);
    EXPECT_DOUBLE_EQ(paint->times.back(), 7.0);
    EXPECT_FALSE(step(2990));
    EXPECT_EQ(step(20), Demo::EXIT_END);
}

TEST_F(DemoTest, FramesAreCopiedToTheScreenAtTheOffsets)
{
    startDemo();
    step(100);
    // Windowed: 512 x 384 with the frame in rows 64 to 319, black above and below.
    const FakeDisplay& display = rig.platform.display;
    auto shown = [&](int x, int y) {
        uint32_t pixel;
        std::memcpy(&pixel, display.shown.data() + y * display.shownPitch + x * 4, 4);
        return pixel;
    };
    EXPECT_EQ(shown(0, 63), 0u);
    EXPECT_EQ(shown(0, 64), PAINT);
    EXPECT_EQ(shown(511, 319), PAINT);
    EXPECT_EQ(shown(511, 320), 0u);
}

TEST_F(DemoTest, StartTimeIsTakenInWholeSeconds)
{
    struct Case {
        const char* commandLine;
        const char* expectedCall; // null: no seek at start
    } cases[] = {
        {"/skipconfig /time=12.7", "setTime 1 12000"},
        {"/skipconfig /time:3", "setTime 1 3000"},
        {"/skipconfig /time=0.5", nullptr},
        {"/skipconfig /time=abc", nullptr},
        {"/skipconfig /time=-4", nullptr},
        {"/skipconfig /time=1e300", "setTime 1 2147483000"},
    };
    for (const Case& c : cases) {
        AppRig local;
        DemoServices localServices = local.services(c.commandLine);
        Demo localDemo(localServices, roster());
        ASSERT_TRUE(localDemo.start()) << c.commandLine;
        std::vector<std::string> seeks;
        for (const std::string& call : local.sound.calls)
            if (call.rfind("setTime", 0) == 0)
                seeks.push_back(call);
        if (c.expectedCall)
            EXPECT_EQ(seeks, std::vector<std::string>{c.expectedCall}) << c.commandLine;
        else
            EXPECT_TRUE(seeks.empty()) << c.commandLine;
    }
}

// Whole runs, with the viewer's input queued on the window at the third clock reading.
InputEvent escapeKey()
{
    InputEvent event{InputEventType::KEY_DOWN};
    event.key = Key::ESCAPE;
    return event;
}

struct ExitCase {
    const char* name;
    // What the viewer does, and queue messages arriving beside it.
    std::vector<InputEvent> input;
    std::vector<Message> posted;
    int expected;
};

TEST_F(DemoTest, RunEndsWithTheExitCodeOfWhatEndedIt)
{
    const ExitCase cases[] = {
        {"end of script", {}, {}, Demo::EXIT_END},
        {"window closed", {InputEvent{InputEventType::CLOSE_REQUESTED}}, {}, Demo::EXIT_CLOSED},
        {"escape", {escapeKey()}, {}, Demo::EXIT_ESCAPE},
        {"escape key down alone", {}, {{MSG_KEY_DOWN, VK_ESCAPE, 0, 0, 0}}, Demo::EXIT_END},
    };
    for (const ExitCase& c : cases) {
        AppRig local;
        Demo* running = nullptr;
        local.sound.onGetTime = [&](int reads) {
            local.sound.advance(100);
            if (reads != 3)
                return;
            for (const InputEvent& event : c.input)
                local.platform.liveWindow()->inject(event);
            for (const Message& m : c.posted)
                running->getContext().device->postMessage(m.type, m.param, m.extra, m.x, m.y);
        };
        DemoServices localServices = local.services("/skipconfig");
        Demo caseDemo(localServices, roster());
        running = &caseDemo;
        EXPECT_EQ(caseDemo.run(), c.expected) << c.name;
        EXPECT_TRUE(local.messageBox.shown.empty()) << c.name;
    }
}

TEST_F(DemoTest, TeardownGoesInTheReverseOrderOfConstruction)
{
    services = rig.services("/skipconfig");
    rig.sound.onGetTime = [&](int) { rig.sound.advance(1000); };
    EXPECT_EQ(Demo(services, roster()).run(), Demo::EXIT_END);
    const Events expected = {"window created 512x384", "built paint",     "built second",
                             "destroyed second",       "destroyed paint", "window destroyed 512x384",
                             "sound shut down"};
    EXPECT_EQ(rig.events, expected);
}

TEST_F(DemoTest, AFailingSongCloseAtTheEndIsShownOnceEverythingIsGone)
{
    services = rig.services("/skipconfig");
    rig.sound.onGetTime = [&](int) { rig.sound.advance(1000); };
    rig.sound.closeResult = false;
    EXPECT_EQ(Demo(services, roster()).run(), Demo::EXIT_EXCEPTION);
    const Events expected = {"window created 512x384", "built paint",
                             "built second",           "destroyed second",
                             "destroyed paint",        "window destroyed 512x384",
                             "sound shut down",        "box Helper::Exception: Music::unload; Could not unload song"};
    EXPECT_EQ(rig.events, expected);
}

TEST_F(DemoTest, ExceptionWhileBuildingAnEffectIsShownOnceEverythingIsGone)
{
    services = rig.services("/skipconfig");
    Demo failing(services,
                 roster([] { throw Helper::Exception("SecondEffect::SecondEffect; '%s' is missing", "x.png"); }));
    EXPECT_EQ(failing.run(), Demo::EXIT_EXCEPTION);
    const Events expected = {
        "window created 512x384", "built paint",
        "destroyed paint",        "window destroyed 512x384",
        "sound shut down",        "box Helper::Exception: SecondEffect::SecondEffect; 'x.png' is missing"};
    EXPECT_EQ(rig.events, expected);
}

TEST_F(DemoTest, ForeignExceptionsAreShownAsUnknown)
{
    services = rig.services("/skipconfig");
    Demo failing(services, roster([] { throw std::runtime_error("not ours"); }));
    EXPECT_EQ(failing.run(), Demo::EXIT_EXCEPTION);
    ASSERT_EQ(rig.messageBox.shown.size(), 1u);
    EXPECT_EQ(rig.messageBox.shown[0].first, "(...)::Exception");
    EXPECT_EQ(rig.messageBox.shown[0].second, "Unknown exception");
}

TEST_F(DemoTest, MissingFilesEndTheRunWithTheirMessage)
{
    struct Case {
        const char* name;
        std::function<void()> damage;
        const char* message;
    } cases[] = {
        // A song that is there but can not be read (a folder with none at all plays silently).
        {"song",
         [&] {
             data.writeText("quillmarsh.mp3", "unreadable");
             rig.sound.missingFiles.push_back("quillmarsh.mp3");
         },
         "Could not load the song quillmarsh.mp3"},
        // The system's message stays; the place is added.
        {"script root", [&] { data.writeText("script.kzml", "<notscript></notscript>"); },
         "Root-tag must be <script> script.kzml:1:1: error: the root element is <notscript>, not <script>"},
        {"script syntax", [&] { data.writeText("script.kzml", "<script>\n  <effect name=\"paint\" start=0 end=9>"); },
         "Helper::XmlParser::parseXml; Error when parsing xml-file! script.kzml:2:3: error: <effect> is never closed: "
         "the file ends before its </effect>"},
        {"script word",
         [&] { data.writeText("script.kzml", "<script>\n  <effect name=\"paint\" strat=0 end=9/></script>"); },
         "script.kzml:2:3: error: <effect> has no \"start\": the seconds of the music it starts at (1 more: "
         "quillmarsh-script check)"},
        {"sound output", [&] { rig.sound.initResult = false; },
         "Music::Music; Could not intialize fmod\nWithout a sound device, /nosound plays the show silently."},
    };
    for (const Case& c : cases) {
        rig.messageBox.shown.clear();
        rig.sound.missingFiles.clear();
        rig.sound.initResult = true;
        data.writeText("script.kzml", SCRIPT);
        c.damage();
        services = rig.services("/skipconfig");
        EXPECT_EQ(Demo(services, roster()).run(), Demo::EXIT_EXCEPTION) << c.name;
        ASSERT_EQ(rig.messageBox.shown.size(), 1u) << c.name;
        EXPECT_EQ(rig.messageBox.shown[0].first, "Helper::Exception");
        EXPECT_EQ(rig.messageBox.shown[0].second, c.message);
    }
}

TEST_F(DemoTest, WithoutASoundDeviceTheViewerIsAskedToPlaySilently)
{
    rig.sound.initResult = false;
    // No (or Escape): the error, with the switch that helps as its second line.
    services = rig.services("/skipconfig");
    EXPECT_EQ(Demo(services, roster()).run(), Demo::EXIT_EXCEPTION);
    ASSERT_EQ(rig.messageBox.asked.size(), 1u);
    EXPECT_EQ(rig.messageBox.asked[0].second, "Music::Music; Could not intialize fmod\nPlay without sound?");
    ASSERT_EQ(rig.messageBox.shown.size(), 1u);
    EXPECT_EQ(rig.messageBox.shown[0].second,
              "Music::Music; Could not intialize fmod\nWithout a sound device, /nosound plays the show silently.");

    // Yes: the show plays to its end on the silent clock (the last second of it), which only
    // needs the song to be there.
    data.writeText("quillmarsh.mp3", "never decoded");
    rig.messageBox.asked.clear();
    rig.messageBox.shown.clear();
    rig.messageBox.answer = true;
    services = rig.services("/skipconfig /time=9");
    EXPECT_EQ(Demo(services, roster()).run(), Demo::EXIT_END);
    EXPECT_EQ(rig.messageBox.asked.size(), 1u);
    EXPECT_TRUE(rig.messageBox.shown.empty());

    // Other errors of the music player are not questions.
    rig.sound.initResult = true;
    rig.sound.missingFiles.push_back("quillmarsh.mp3");
    rig.messageBox.asked.clear();
    EXPECT_EQ(Demo(services, roster()).run(), Demo::EXIT_EXCEPTION);
    EXPECT_TRUE(rig.messageBox.asked.empty());

    // The kind of error decides, not its words: another error that reads the same gets no hint.
    rig.sound.missingFiles.clear();
    rig.messageBox.shown.clear();
    services = rig.services("/skipconfig");
    Demo lookalike(services, roster([] { throw Helper::Exception("%s", Music::INIT_FAILURE); }));
    EXPECT_EQ(lookalike.run(), Demo::EXIT_EXCEPTION);
    EXPECT_TRUE(rig.messageBox.asked.empty());
    ASSERT_EQ(rig.messageBox.shown.size(), 1u);
    EXPECT_EQ(rig.messageBox.shown[0].second, Music::INIT_FAILURE);
}

TEST_F(DemoTest, CorruptArchiveIsReadInsteadOfTheFolder)
{
    data.writeText("quillmarsh.rar", "Rar!\x1a\x07 not really");
    services = rig.services("/skipconfig");
    EXPECT_EQ(Demo(services, roster()).run(), Demo::EXIT_EXCEPTION);
    ASSERT_EQ(rig.messageBox.shown.size(), 1u);
    EXPECT_NE(rig.messageBox.shown[0].second.find("quillmarsh.rar"), std::string::npos)
        << rig.messageBox.shown[0].second;
    EXPECT_EQ(rig.platform.windowsCreated, 0);
}

TEST_F(DemoTest, LeavingTheLauncherEndsWithoutAPresentation)
{
    data.writeLauncherPictures();
    rig.platform.onCreate = [](FakeWindow& window) { window.pressKey(Key::ESCAPE); };
    services = rig.services("/windowed");
    EXPECT_EQ(Demo(services, roster()).run(), Demo::EXIT_END);
    const Events expected = {"window created 500x200", "window destroyed 500x200"};
    EXPECT_EQ(rig.events, expected);
    EXPECT_TRUE(rig.sound.calls.empty());
}

TEST_F(DemoTest, PlayingFromTheLauncherOpensThePresentationAfterwards)
{
    data.writeLauncherPictures();
    rig.platform.onCreate = [](FakeWindow& window) {
        if (window.width == 500)
            window.pressKey(Key::SPACE, U' ');
        else
            window.inject(InputEventType::CLOSE_REQUESTED);
    };
    services = rig.services("/windowed");
    EXPECT_EQ(Demo(services, roster()).run(), Demo::EXIT_CLOSED);
    ASSERT_GE(rig.events.size(), 3u);
    EXPECT_EQ(rig.events[0], "window created 500x200");
    EXPECT_EQ(rig.events[1], "window destroyed 500x200");
    EXPECT_EQ(rig.events[2], "window created 512x384");
}

} // namespace
