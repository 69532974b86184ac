#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/Demo.h"
#include "launcher/Launcher.h"
#include "launcher/LauncherLayout.h"
#include "support/Archive.h"
#include "tests/app/AppTestRig.h"
#include "tests/launcher/DataFolder.h"

namespace {

constexpr uint32_t PAINT = 0xFF405060u;

// The player stepped as the desktop's main and the page drive it, over the fake backend: the
// same states in the same order; a page is never left (no Exit, Escape and the show's end lead
// back to its launcher), the desktop ends with the exit code.
class PlayerStepTest : public ::testing::Test {
public:
    void SetUp() override
    {
        data.writeFont();
        data.writeLoadingPicture();
        data.writeLauncherPictures();
        data.writeText("script.kzml", "<script><effect name=\"paint\" start=\"0\" end=\"10\"/></script>");
        cwd = std::make_unique<WorkingDirectory>(data.root);
        rig.platform.onCreate = [this](FakeWindow& window) {
            windows.push_back(&window);
            if (window.width == Launcher::WIDTH && onLauncher)
                onLauncher(window);
        };
    }

    EffectRoster roster()
    {
        EffectRoster result;
        result.slots.push_back({"paint", [this](DemoContext& context) {
                                    return std::unique_ptr<Effect>(
                                        std::make_unique<PaintEffect>(context, "paint", rig.events, PAINT));
                                }});
        result.registration = {0};
        return result;
    }

    void make(bool inPage, const std::string& commandLine = "")
    {
        services = rig.services(commandLine);
        services.inPage = inPage;
        demo = std::make_unique<Demo>(services, roster());
    }

    // Steps until the phase is reached or the run is over; the phases passed through on the way.
    std::vector<Demo::Phase> stepTo(Demo::Phase wanted)
    {
        std::vector<Demo::Phase> seen{demo->getPhase()};
        for (int i = 0; i < 200 && demo->getPhase() != wanted; ++i) {
            const bool goesOn = demo->step();
            if (seen.back() != demo->getPhase())
                seen.push_back(demo->getPhase());
            if (!goesOn)
                break;
        }
        return seen;
    }

    // Steps while the show goes on (a key pressed takes a frame for its key and one for its
    // character); what the last step said.
    bool stepOutOfTheShow()
    {
        bool goesOn = true;
        for (int i = 0; i < 5 && goesOn && demo->getPhase() == Demo::Phase::SHOW; ++i)
            goesOn = demo->step();
        return goesOn;
    }

    // The show's window, the last opened.
    FakeWindow& shown() { return *windows.back(); }

    DataFolder data;
    std::unique_ptr<WorkingDirectory> cwd;
    AppRig rig;
    DemoServices services;
    std::unique_ptr<Demo> demo;
    std::vector<FakeWindow*> windows;
    std::function<void(FakeWindow&)> onLauncher;
};

using Phase = Demo::Phase;

TEST_F(PlayerStepTest, GoesThroughTheLauncherSetUpAndShowOneStepAtATime)
{
    onLauncher = [](FakeWindow& window) { window.pressKey(Key::SPACE, U' '); };
    make(false);
    EXPECT_EQ(demo->getPhase(), Phase::START);
    EXPECT_EQ(stepTo(Phase::SHOW),
              (std::vector<Phase>{Phase::START, Phase::LAUNCHER, Phase::SETUP, Phase::LOADING, Phase::SHOW}));
    // The launcher's window went before the show's opened.
    ASSERT_EQ(windows.size(), 2U);
    EXPECT_EQ(std::count(rig.events.begin(), rig.events.end(), "window destroyed 500x200"), 1);
    EXPECT_TRUE(demo->step());
    EXPECT_EQ(demo->getPhase(), Phase::SHOW);

    shown().pressKey(Key::ESCAPE);
    EXPECT_FALSE(stepOutOfTheShow());
    EXPECT_EQ(demo->getPhase(), Phase::DONE);
    EXPECT_EQ(demo->getExitCode(), Demo::EXIT_ESCAPE);
    // Over is over.
    EXPECT_FALSE(demo->step());
}

// What leaves the desktop's player brings a page's back to its launcher, a fresh one, with the
// viewer's Gentle choice kept.
TEST_F(PlayerStepTest, APageIsNeverLeft)
{
    struct Case {
        const char* name;
        // Acts in the show; the expected end of the desktop's run.
        std::function<void(PlayerStepTest&)> act;
        int desktopCode;
    } cases[] = {
        {"Escape", [](PlayerStepTest& t) { t.shown().pressKey(Key::ESCAPE); }, Demo::EXIT_ESCAPE},
        {"the show's end", [](PlayerStepTest& t) { t.rig.sound.advance(11000); }, Demo::EXIT_END},
    };
    for (const Case& c : cases) {
        for (const bool inPage : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (inPage ? " in a page" : " on the desktop"));
            windows.clear();
            onLauncher = [](FakeWindow& window) {
                window.pressKey(letterKey('G'), U'g');
                window.pressKey(Key::SPACE, U' ');
            };
            make(inPage);
            ASSERT_EQ(stepTo(Phase::SHOW).back(), Phase::SHOW);
            EXPECT_TRUE(demo->isGentle());
            c.act(*this);
            onLauncher = nullptr;
            EXPECT_EQ(stepOutOfTheShow(), inPage);
            if (!inPage) {
                EXPECT_EQ(demo->getExitCode(), c.desktopCode);
                continue;
            }
            EXPECT_EQ(stepTo(Phase::LAUNCHER).back(), Phase::LAUNCHER);
            EXPECT_EQ(windows.back()->width, Launcher::WIDTH);
            windows.back()->pressKey(Key::SPACE, U' ');
            ASSERT_EQ(stepTo(Phase::SHOW).back(), Phase::SHOW);
            EXPECT_TRUE(demo->isGentle());
            EXPECT_DOUBLE_EQ(demo->getFrameTime(), 0.0);
        }
    }
}

// The desktop's launcher is left with Escape or its Exit button; a page's has no Exit and keeps
// Escape for nothing.
TEST_F(PlayerStepTest, APagesLauncherCanNotBeLeft)
{
    const LauncherLayout::ButtonLayout& exit = LauncherLayout::BUTTONS.back();
    ASSERT_EQ(std::string(exit.name), LauncherLayout::EXIT_BUTTON);
    struct Case {
        const char* name;
        std::function<void(FakeWindow&)> leave;
    } cases[] = {
        {"Escape", [](FakeWindow& window) { window.pressKey(Key::ESCAPE); }},
        {"Exit",
         [&exit](FakeWindow& window) {
             window.setCursorPosition(exit.x + 10, exit.y + 10);
             window.inject(InputEventType::BUTTON_DOWN);
             window.inject(InputEventType::BUTTON_UP);
         }},
    };
    for (const Case& c : cases) {
        for (const bool inPage : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (inPage ? " in a page" : " on the desktop"));
            windows.clear();
            onLauncher = c.leave;
            make(inPage);
            for (int i = 0; i < 20 && demo->step(); ++i) {
            }
            EXPECT_EQ(demo->getPhase(), inPage ? Phase::LAUNCHER : Phase::DONE);
            if (!inPage) {
                EXPECT_EQ(demo->getExitCode(), Demo::EXIT_END);
            }
            demo.reset();
        }
    }
}

// A start past the show's end ends the show at once, as it always has, and says why on standard
// error (which the page lists); a start on the end, or a loop to go back to, plays.
TEST_F(PlayerStepTest, AStartPastTheEndIsSaid)
{
    struct Case {
        const char* commandLine;
        // On standard error; empty where the show plays.
        const char* said;
    } cases[] = {
        {"/time=11", "quillmarsh: /time=11 is past the show's end (the show is 10 s long): nothing to play\n"},
        {"/time=11.9", "quillmarsh: /time=11.9 is past the show's end (the show is 10 s long): nothing to play\n"},
        {"/time=10.9", ""},
        {"/time=11 /loop=2,4", ""},
    };
    for (const Case& c : cases) {
        for (const bool inPage : {false, true}) {
            SCOPED_TRACE(std::string(c.commandLine) + (inPage ? " in a page" : " on the desktop"));
            windows.clear();
            onLauncher = [](FakeWindow& window) { window.pressKey(Key::SPACE, U' '); };
            make(inPage, c.commandLine);
            testing::internal::CaptureStderr();
            ASSERT_EQ(stepTo(Phase::SHOW).back(), Phase::SHOW);
            onLauncher = nullptr;
            const bool goesOn = stepOutOfTheShow();
            EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
            const bool ends = *c.said != '\0';
            EXPECT_EQ(demo->getPhase() == Phase::SHOW, !ends);
            if (ends) {
                EXPECT_EQ(goesOn, inPage);
                if (!inPage) {
                    EXPECT_EQ(demo->getExitCode(), Demo::EXIT_END);
                }
            }
            demo.reset();
        }
    }
}

// An error ends a page's run as it ends the desktop's: torn down, said once in the box.
TEST_F(PlayerStepTest, AnErrorEndsTheRunWithOneBox)
{
    for (const bool inPage : {false, true}) {
        SCOPED_TRACE(inPage ? "in a page" : "on the desktop");
        rig.messageBox.shown.clear();
        std::filesystem::remove(data.path("system/font.tga"));
        make(inPage, "/skipconfig");
        EXPECT_EQ(stepTo(Phase::DONE).back(), Phase::DONE);
        EXPECT_EQ(demo->getExitCode(), Demo::EXIT_EXCEPTION);
        ASSERT_EQ(rig.messageBox.shown.size(), 1U);
        EXPECT_EQ(rig.messageBox.shown[0].first, "Helper::Exception");
        EXPECT_FALSE(demo->step());
        data.writeFont();
    }
}

} // namespace

namespace {

// A page shows its launcher before the whole show is in: Play (and a run without launcher)
// waits for the data, and goes on by itself once it is there.
TEST_F(PlayerStepTest, PlayWaitsForTheData)
{
    for (const char* commandLine : {"", "/skipconfig"}) {
        SCOPED_TRACE(commandLine);
        windows.clear();
        onLauncher = [](FakeWindow& window) { window.pressKey(Key::SPACE, U' '); };
        bool ready = false;
        make(true, commandLine);
        services.dataReady = [&ready] { return ready; };
        for (int i = 0; i < 20; ++i)
            ASSERT_TRUE(demo->step());
        EXPECT_EQ(demo->getPhase(), *commandLine ? Phase::SETUP : Phase::LAUNCHER);
        // Nothing of the show is made meanwhile: the launcher's window (or none) only.
        EXPECT_EQ(windows.size(), *commandLine ? 0U : 1U);
        // What arrives meanwhile is read: the folder is listed again.
        data.writeText("late.txt", "in");
        ready = true;
        EXPECT_EQ(stepTo(Phase::SHOW).back(), Phase::SHOW);
        EXPECT_TRUE(demo->getContext().archive->exists("late.txt"));
        demo.reset();
        std::filesystem::remove(data.path("late.txt"));
    }
}

} // namespace
