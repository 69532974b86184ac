#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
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
    // extra: environment entries over the usual ones.
    std::unique_ptr<Process> start(const std::vector<std::string>& arguments,
                                   const std::vector<std::string>& extra = {})
    {
        std::vector<std::string> environment{x->environment(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"};
        environment.insert(environment.end(), extra.begin(), extra.end());
        return std::make_unique<Process>(DIST + "/quillmarsh", arguments, DIST, environment, errorFile);
    }
    // A message box: a shown top-level window other than `other` and not the presentation's
    // 512 x 384, once X reports that it has the keyboard; nothing after a generous deadline.
    std::optional<Window> focusedBox(Window other = None)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            Window focus = None;
            int revert = 0;
            XGetInputFocus(x->display, &focus, &revert);
            for (const char* title : {TITLE.c_str(), "Helper::Exception"})
                for (const auto& w : x->windows(title))
                    if (w.id == focus && w.id != other && !(w.width == 512 && w.height == 384))
                        return w.id;
            pause(20);
        }
        return std::nullopt;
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
    // The frame the key arrives in was drawn just before the music stopped, a moment earlier
    // than the paused time: the picture is still only once a second shot with the bar agrees.
    std::vector<uint32_t> first = shotShowing(*demo, barShown);
    for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         std::chrono::steady_clock::now() < deadline;) {
        pause(50);
        const std::vector<uint32_t> again = x->screenshot(*demo);
        if (again == first)
            break;
        first = again;
    }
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

// No window manager here: the box asking to play without sound gets the keyboard all the same,
// Return answers Yes, and the keys it was given never reach the show.
TEST_F(OnXServer, TheSoundBoxTakesTheKeyboardAndKeepsItsKeys)
{
    auto program = start({"/skipconfig", "/windowed"}, {"SDL_AUDIODRIVER=no-such-driver"});
    const std::optional<Window> box = focusedBox();
    ASSERT_TRUE(box) << "no box with the keyboard; " << Process::readFile(errorFile);
    // Keys the box does not answer, one held long enough to repeat: F, P and T would show the
    // counter, pause and show the time line; Right would seek.
    xdotool({"key", "f", "p", "Right"});
    xdotool({"keydown", "t"});
    pause(1200);
    xdotool({"keyup", "t"});
    xdotool({"key", "Return"});

    auto demo = x->waitForWindow(TITLE, 512, 384, 30);
    ASSERT_TRUE(demo) << Process::readFile(errorFile);
    pointAt(*demo, 256, 192);
    // Playing (the picture moves), without the counter's box, the pause bar or the time line.
    auto moved = [&](const std::vector<uint32_t>& shot) {
        pause(200);
        return shot.size() == 512 * 384 && shot != x->screenshot(*demo);
    };
    // Twice: the first change may be the still loading picture giving way to the show.
    shotShowing(*demo, moved);
    const auto shot = shotShowing(*demo, moved);
    EXPECT_TRUE(moved(shot)) << "the show does not move: paused?";
    EXPECT_NE(at(shot, 512, 2, 64 + 2), 0x550000u);
    EXPECT_NE(at(shot, 512, 4, 64 + 248), 0x550000u);
    for (int row = 0; row < 64; ++row)
        for (int column = 0; column < 512; ++column)
            ASSERT_EQ(at(shot, 512, column, row), 0u) << "the band shows something at " << column << "," << row;
    EXPECT_TRUE(program->running());
    xdotool({"key", "Escape"});
    EXPECT_EQ(program->wait(30), 3) << Process::readFile(errorFile);
}

// Escape answers No: the error follows in a box of its own, which takes the keyboard too.
TEST_F(OnXServer, EscapeAnswersTheSoundBoxNo)
{
    auto program = start({"/skipconfig", "/windowed"}, {"SDL_AUDIODRIVER=no-such-driver"});
    const std::optional<Window> box = focusedBox();
    ASSERT_TRUE(box) << "no box with the keyboard; " << Process::readFile(errorFile);
    xdotool({"key", "Escape"});
    const std::optional<Window> error = focusedBox(*box);
    ASSERT_TRUE(error) << "no error box with the keyboard; " << Process::readFile(errorFile);
    EXPECT_TRUE(program->running());
    xdotool({"key", "Return"});
    EXPECT_EQ(program->wait(30), 42) << Process::readFile(errorFile);
}

// Info with no xdg-open to start: a box says so and where the readme is; the launcher stays.
TEST_F(OnXServer, InfoWithNothingToOpenTheReadmeSaysWhereItIs)
{
    auto program = start({}, {"PATH=/nonexistent/quill-no-programs"});
    auto launcher = x->waitForWindow(TITLE, 500, 200, 30);
    ASSERT_TRUE(launcher) << Process::readFile(errorFile);
    // Drawn, so it takes clicks.
    shotShowing(*launcher, [](const std::vector<uint32_t>& shot) {
        return std::count_if(shot.begin(), shot.end(), [&](uint32_t p) { return p != shot.front(); }) > 1000;
    });
    pointAt(*launcher, 198, 100); // the Info button
    xdotool({"click", "1"});
    const std::optional<Window> box = focusedBox(launcher->id);
    ASSERT_TRUE(box) << "no box with the keyboard; " << Process::readFile(errorFile);
    EXPECT_NE(
        Process::readFile(errorFile).find("Could not open " + DIST + "/readme.txt (xdg-open could not be started"),
        std::string::npos)
        << Process::readFile(errorFile);
    xdotool({"key", "Return"});
    // The launcher again, which Escape leaves.
    pointAt(*launcher, 10, 10);
    for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         x->windows(TITLE).size() > 1 && std::chrono::steady_clock::now() < deadline;)
        pause(20);
    xdotool({"key", "Escape"});
    EXPECT_EQ(program->wait(30), 0) << Process::readFile(errorFile);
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

// The smallest box holding every pixel of `shot` that `lit` picks in rows [top, bottom):
// {left, top, right + 1, bottom + 1}, or all -1 when none.
std::array<int, 4> litBox(const std::vector<uint32_t>& shot, int width, int top, int bottom,
                          const std::function<bool(uint32_t)>& lit)
{
    std::array<int, 4> box{-1, -1, -1, -1};
    for (int py = top; py < bottom; ++py)
        for (int px = 0; px < width; ++px)
            if (lit(shot[static_cast<size_t>(py) * width + px])) {
                box[0] = box[0] < 0 ? px : std::min(box[0], px);
                box[1] = box[1] < 0 ? py : box[1];
                box[2] = std::max(box[2], px + 1);
                box[3] = py + 1;
            }
    return box;
}

bool near(const std::array<int, 4>& got, const std::array<int, 4>& expected)
{
    for (size_t i = 0; i < 4; ++i)
        if (std::abs(got[i] - expected[i]) > 1)
            return false;
    return true;
}

TEST_F(OnXServer, FullScreenFillsWithTheFrameAndTheOverlaysGoInTheBands)
{
    x = std::make_unique<XServer>(1920, 1080);
    auto program = start({"/skipconfig", "/time=20"});
    auto demo = x->waitForWindow(TITLE, 1920, 1080, 30);
    ASSERT_TRUE(demo) << Process::readFile(errorFile);
    pointAt(*demo, 960, 540);
    pause(1000);
    auto isLit = [](uint32_t p) { return p != 0; };
    // The frame, 1920 x 960 from row 60; nothing in the bands yet.
    const auto plain = x->screenshot(*demo);
    EXPECT_TRUE(near(litBox(plain, 1920, 0, 1080, isLit), {0, 60, 1920, 1020}));

    xdotool({"key", "f"});
    pause(300);
    xdotool({"key", "t"});
    pause(300);
    xdotool({"key", "p"});
    pause(1000);
    const auto shot = x->screenshot(*demo);
    auto isBox = [](uint32_t p) { return p == 0x550000u; };
    // The counter's box at the right end of the band above (columns 458..510 of 512, rows
    // 50..58 of the picture's 48..63 on show), the time line's text at its left end.
    const auto box = litBox(shot, 1920, 0, 60, isBox);
    EXPECT_TRUE(near(box, {1718, 8, 1916, 41})) << box[0] << "," << box[1] << " " << box[2] << "," << box[3];
    const auto line = litBox(shot, 1920, 0, 60, [](uint32_t p) { return p != 0 && p != 0x550000u; });
    EXPECT_GE(line[0], 0) << "no time line above the frame";
    EXPECT_LT(line[0], 100);
    // The pause bar in the band below: rows 328..333 of the picture, 1050..1072 on the screen.
    const auto bar = litBox(shot, 1920, 1020, 1080, isBox);
    EXPECT_TRUE(near(bar, {15, 1050, 1905, 1073})) << bar[0] << "," << bar[1] << " " << bar[2] << "," << bar[3];
    xdotool({"key", "Escape"});
    EXPECT_EQ(program->wait(30), 3) << Process::readFile(errorFile);
}

TEST_F(OnXServer, BorderKeepsTheWholePictureOnTheScreen)
{
    x = std::make_unique<XServer>(1920, 1080);
    auto program = start({"/skipconfig", "/border", "/time=20"});
    auto demo = x->waitForWindow(TITLE, 1920, 1080, 30);
    ASSERT_TRUE(demo) << Process::readFile(errorFile);
    pause(1000);
    // 1440 x 1080 from column 240, the frame 1440 x 720 in it from row 180.
    const auto shot = x->screenshot(*demo);
    const auto frame = litBox(shot, 1920, 0, 1080, [](uint32_t p) { return p != 0; });
    EXPECT_TRUE(near(frame, {240, 180, 1680, 900}))
        << frame[0] << "," << frame[1] << " " << frame[2] << "," << frame[3];
    xdotool({"key", "Escape"});
    EXPECT_EQ(program->wait(30), 3) << Process::readFile(errorFile);
}

// 1366 x 768: the frame takes the full width (1366 x 683 from row 42) and the counter goes in
// the 42 rows above it, though they hold fewer picture rows than a line of text.
TEST_F(OnXServer, FullScreenOnALaptopUsesTheFullWidthAndTheBand)
{
    x = std::make_unique<XServer>(1366, 768);
    auto program = start({"/skipconfig", "/time=20"});
    auto demo = x->waitForWindow(TITLE, 1366, 768, 30);
    ASSERT_TRUE(demo) << Process::readFile(errorFile);
    pointAt(*demo, 683, 384);
    pause(1000);
    const auto plain = x->screenshot(*demo);
    const auto frame = litBox(plain, 1366, 0, 768, [](uint32_t p) { return p != 0; });
    EXPECT_TRUE(near(frame, {0, 42, 1366, 725})) << frame[0] << "," << frame[1] << " " << frame[2] << "," << frame[3];
    EXPECT_EQ(frame[0], 0);
    EXPECT_EQ(frame[2], 1366);

    xdotool({"key", "f"});
    auto isBox = [](uint32_t p) { return p == 0x550000u; };
    const auto shot = shotShowing(*demo, [&](const std::vector<uint32_t>& s) {
        return s.size() == 1366 * 768 && litBox(s, 1366, 0, 42, isBox)[0] >= 0;
    });
    const auto box = litBox(shot, 1366, 0, 42, isBox);
    EXPECT_GT(box[0], 1366 / 2) << "no counter at the right end of the band above";
    EXPECT_GE(box[1], 2);
    EXPECT_LE(box[3], 42);
    // Nothing of it over the frame's first rows.
    EXPECT_LT(litBox(shot, 1366, 42, 42 + 40, isBox)[0], 0);
    xdotool({"key", "Escape"});
    EXPECT_EQ(program->wait(30), 3) << Process::readFile(errorFile);
}

// /border: the counter and the pause bar in the picture's own border, not over the frame.
TEST_F(OnXServer, BorderTakesTheCounterAndThePauseBar)
{
    x = std::make_unique<XServer>(1920, 1080);
    auto program = start({"/skipconfig", "/border", "/time=20"});
    auto demo = x->waitForWindow(TITLE, 1920, 1080, 30);
    ASSERT_TRUE(demo) << Process::readFile(errorFile);
    pointAt(*demo, 960, 540);
    pause(500);
    xdotool({"key", "f"});
    pause(300);
    xdotool({"key", "p"});
    auto isBox = [](uint32_t p) { return p == 0x550000u; };
    // The picture 1440 x 1080 from column 240 (2.8125 times), the frame from row 180 to 900.
    const auto shot = shotShowing(*demo, [&](const std::vector<uint32_t>& s) {
        return s.size() == 1920 * 1080 && litBox(s, 1920, 0, 180, isBox)[0] >= 0 &&
               litBox(s, 1920, 900, 1080, isBox)[0] >= 0;
    });
    // The box's rows 50..58 and columns 458..510 of the picture; the bar's rows 376..381 and
    // columns 4..507.
    const auto box = litBox(shot, 1920, 0, 180, isBox);
    EXPECT_TRUE(near(box, {1528, 140, 1678, 166})) << box[0] << "," << box[1] << " " << box[2] << "," << box[3];
    const auto bar = litBox(shot, 1920, 900, 1080, isBox);
    EXPECT_TRUE(near(bar, {251, 1057, 1667, 1074})) << bar[0] << "," << bar[1] << " " << bar[2] << "," << bar[3];
    // Neither over the frame's first or last rows.
    EXPECT_LT(litBox(shot, 1920, 180, 220, isBox)[0], 0);
    EXPECT_LT(litBox(shot, 1920, 860, 900, isBox)[0], 0);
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
    // The viewer drags the window wide and low: the frame fills its height, 600 x 300 in its middle.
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
        return litInTheMiddle(s) > 400 * 150 / 2 && at(s, 800, 98, 150) == 0u && at(s, 800, 701, 150) == 0u;
    });
    for (int y : {10, 150, 290}) {
        EXPECT_EQ(at(shot, 800, 98, y), 0u) << y;
        EXPECT_EQ(at(shot, 800, 701, y), 0u) << y;
    }
    const auto frame = litBox(shot, 800, 0, 300, [](uint32_t p) { return p != 0; });
    EXPECT_TRUE(near(frame, {100, 0, 700, 300})) << frame[0] << "," << frame[1] << " " << frame[2] << "," << frame[3];
    xdotool({"key", "Escape"});
    EXPECT_EQ(program->wait(30), 3) << Process::readFile(errorFile);
}

} // namespace
