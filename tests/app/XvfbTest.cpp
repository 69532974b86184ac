#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "tests/app/Process.h"
#include "tests/app/XServer.h"

// The real program on a private X server, driven like a viewer would: the pointer and keys
// through xdotool, the window manager's close request through the test's own X client.

namespace {

const std::string DIST = std::string(QUILL_BINARY_DIR) + "/dist";
const std::string TITLE = "Quillmarsh (by Tessavine)";

class OnXServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(DIST + "/quillmarsh"))
            GTEST_FAIL() << "build the quillmarsh target first: " << DIST;
        x = std::make_unique<XServer>();
    }
    std::unique_ptr<Process> start(const std::vector<std::string>& arguments)
    {
        return std::make_unique<Process>(
            DIST + "/quillmarsh", arguments, DIST,
            std::vector<std::string>{x->environment(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"}, errorFile);
    }
    void xdotool(const std::vector<std::string>& arguments)
    {
        Process tool("xdotool", arguments, "", {x->environment()});
        ASSERT_EQ(tool.wait(10), 0) << arguments.front();
    }
    void pointAt(const XServer::WindowInfo& w, int dx, int dy)
    {
        xdotool({"mousemove", std::to_string(w.x + dx), std::to_string(w.y + dy)});
    }
    static void pause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }
    // Screenshots of the window until one satisfies `shows` (the program may wait for a core on
    // a busy machine): that one, or the last after a generous deadline.
    std::vector<uint32_t> shotShowing(const XServer::WindowInfo& w,
                                      const std::function<bool(const std::vector<uint32_t>&)>& shows)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        std::vector<uint32_t> shot = x->screenshot(w);
        while (!shows(shot) && std::chrono::steady_clock::now() < deadline) {
            pause(50);
            shot = x->screenshot(w);
        }
        return shot;
    }
    static uint32_t at(const std::vector<uint32_t>& shot, int width, int px, int py) { return shot[py * width + px]; }

    std::unique_ptr<XServer> x;
    std::string errorFile = std::filesystem::temp_directory_path() / ("quill-x-" + std::to_string(getpid()) + ".txt");
};

TEST_F(OnXServer, PlayFromTheLauncherPauseShowTheCounterAndEscape)
{
    auto program = start({"/windowed"});
    auto launcher = x->waitForWindow(TITLE, 500, 200, 30);
    ASSERT_TRUE(launcher) << Process::readFile(errorFile);
    auto painted = [](const std::vector<uint32_t>& shot) {
        return !shot.empty() &&
               std::count_if(shot.begin(), shot.end(), [&](uint32_t p) { return p != shot[0]; }) > 1000;
    };
    EXPECT_TRUE(painted(shotShowing(*launcher, painted)));
    EXPECT_FALSE(x->waitForWindow(TITLE, 512, 384, 0.1));

    pointAt(*launcher, 95, 100); // the Play button
    xdotool({"click", "1"});
    auto demo = x->waitForWindow(TITLE, 512, 384, 30);
    ASSERT_TRUE(demo) << Process::readFile(errorFile);
    EXPECT_FALSE(x->waitForWindow(TITLE, 500, 200, 0.1));
    pointAt(*demo, 256, 192);
    pause(1000);

    xdotool({"key", "p"});
    // The progress bar's frame, 64 rows below the window's top, shows the pause.
    auto barShown = [](const std::vector<uint32_t>& shot) {
        return shot.size() == 512 * 384 && at(shot, 512, 4, 64 + 248) == 0x550000u;
    };
    const auto first = shotShowing(*demo, barShown);
    pause(1000);
    const auto second = x->screenshot(*demo);
    EXPECT_TRUE(first == second) << "the picture moved while paused";
    EXPECT_EQ(at(second, 512, 4, 64 + 248), 0x550000u);

    xdotool({"key", "f"});
    const auto counter = shotShowing(*demo, [](const std::vector<uint32_t>& shot) {
        return shot.size() == 512 * 384 && at(shot, 512, 2, 64 + 2) == 0x550000u &&
               at(shot, 512, 54, 64 + 10) == 0x550000u;
    });
    EXPECT_EQ(at(counter, 512, 2, 64 + 2), 0x550000u);
    EXPECT_EQ(at(counter, 512, 54, 64 + 10), 0x550000u);
    EXPECT_NE(at(second, 512, 2, 64 + 2), 0x550000u);

    xdotool({"key", "Escape"});
    EXPECT_EQ(program->wait(30), 3) << Process::readFile(errorFile);
    EXPECT_EQ(Process::readFile(errorFile), "");
}

TEST_F(OnXServer, ClosingThePresentationWindowEndsWithTwo)
{
    auto program = start({"/skipconfig", "/windowed"});
    auto demo = x->waitForWindow(TITLE, 512, 384, 30);
    ASSERT_TRUE(demo) << Process::readFile(errorFile);
    pause(500);
    x->requestClose(*demo);
    EXPECT_EQ(program->wait(30), 2) << Process::readFile(errorFile);
}

TEST_F(OnXServer, EscapeInTheLauncherEndsWithoutAPresentation)
{
    auto program = start({});
    auto launcher = x->waitForWindow(TITLE, 500, 200, 30);
    ASSERT_TRUE(launcher) << Process::readFile(errorFile);
    pointAt(*launcher, 10, 10);
    pause(300);
    xdotool({"key", "Escape"});
    // Watch until it ends: no presentation window may appear on the way.
    bool presented = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (program->running() && std::chrono::steady_clock::now() < deadline) {
        for (const auto& w : x->windows(TITLE))
            presented = presented || w.width != 500;
        pause(20);
    }
    EXPECT_EQ(program->wait(1), 0);
    EXPECT_FALSE(presented);
}

TEST_F(OnXServer, FullScreenCoversTheScreenWithThePictureScaledAndCentred)
{
    auto program = start({"/skipconfig", "/time=20"});
    auto demo = x->waitForWindow(TITLE, 1024, 768, 30);
    ASSERT_TRUE(demo) << Process::readFile(errorFile);
    EXPECT_EQ(demo->x, 0);
    EXPECT_EQ(demo->y, 0);
    // Twice the 512 x 384 picture: the frame fills rows 128 to 639, black above and below.
    const auto shot = shotShowing(*demo, [](const std::vector<uint32_t>& s) {
        return s.size() == 1024 * 768 && std::count_if(s.begin() + 128 * 1024, s.begin() + 640 * 1024,
                                                       [](uint32_t p) { return p != 0; }) > 100000;
    });
    EXPECT_EQ(at(shot, 1024, 512, 127), 0u);
    EXPECT_EQ(at(shot, 1024, 512, 640), 0u);
    EXPECT_GT(std::count_if(shot.begin() + 128 * 1024, shot.begin() + 640 * 1024, [](uint32_t p) { return p != 0; }),
              100000);
    xdotool({"key", "Escape"});
    EXPECT_EQ(program->wait(30), 3) << Process::readFile(errorFile);
}

TEST_F(OnXServer, ZoomedWindowIsResizedAndThePictureKeepsItsAspect)
{
    x = std::make_unique<XServer>(1600, 1200);
    auto program = start({"/skipconfig", "/zoom=2", "/time=20"});
    auto demo = x->waitForWindow(TITLE, 1024, 768, 30);
    ASSERT_TRUE(demo) << Process::readFile(errorFile);
    EXPECT_EQ(demo->x, 288);
    EXPECT_EQ(demo->y, 216);
    // The viewer drags the window wide and low: the picture is 400 x 300 in its middle.
    XResizeWindow(x->display, demo->id, 800, 300);
    XFlush(x->display);
    auto resized = x->waitForWindow(TITLE, 800, 300, 10);
    ASSERT_TRUE(resized);
    auto litInTheMiddle = [](const std::vector<uint32_t>& shot) {
        int lit = 0;
        for (int y = 0; y < 300 && shot.size() == 800 * 300; ++y)
            for (int px = 200; px < 600; ++px)
                lit += at(shot, 800, px, y) != 0;
        return lit;
    };
    const auto shot = shotShowing(*resized, [&](const std::vector<uint32_t>& s) {
        return litInTheMiddle(s) > 400 * 150 / 2 && at(s, 800, 100, 150) == 0u && at(s, 800, 700, 150) == 0u;
    });
    for (int y : {10, 150, 290}) {
        EXPECT_EQ(at(shot, 800, 100, y), 0u) << y;
        EXPECT_EQ(at(shot, 800, 700, y), 0u) << y;
    }
    EXPECT_GT(litInTheMiddle(shot), 400 * 150 / 2);
    xdotool({"key", "Escape"});
    EXPECT_EQ(program->wait(30), 3) << Process::readFile(errorFile);
}

} // namespace
