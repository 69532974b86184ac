#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "display/DirectDrawDevice2D.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/sdl/SdlWindow.h"
#include "tests/display/OnXvfb.h"

// The monitor choice on a real X server with two monitors. SDL's X11 driver lists RandR
// outputs only, and Xvfb has one per X screen: an Xvfb with two screens is the two-monitor
// desktop SDL can see. Both screens have their origin at (0, 0), so SDL places a window on
// the first monitor that holds its centre, and it reports the pointer without its screen: the
// second screen is the larger one, and the pointer on it sits where the first does not reach.

namespace {

constexpr int FIRST_WIDTH = 640;
constexpr int FIRST_HEIGHT = 480;
constexpr int SECOND_WIDTH = 1600;
constexpr int SECOND_HEIGHT = 900;

// Puts the platform's screen choice back as well.
class OnTwoScreens : public OnXvfb {
public:
    OnTwoScreens() : OnXvfb(std::vector<std::string>{"640x480x24", "1600x900x24"}) {}
    ~OnTwoScreens() { SdlPlatform::instance().chooseScreen(0); }
};

struct Placement {
    int screen = -1;
    int x = -1, y = -1, width = 0, height = 0;
};

std::string text(const Placement& p)
{
    return "screen " + std::to_string(p.screen) + " at " + std::to_string(p.x) + "," + std::to_string(p.y) + " " +
           std::to_string(p.width) + "x" + std::to_string(p.height);
}

// Opens the 512 x 384 device (full screen in the desktop's mode, or a window) with the pointer
// where asked and /display=N when display > 0, and reads back where the server shows it.
Placement open(OnTwoScreens& server, int pointerScreen, int pointerX, int pointerY, int display, bool fullscreen)
{
    server.probe.movePointer(pointerScreen, pointerX, pointerY);
    SdlPlatform::instance().chooseScreen(display);
    DirectDrawDevice2D device(SdlPlatform::instance());
    device.setConfigValue("width", "512");
    device.setConfigValue("height", "384");
    if (fullscreen) {
        device.setConfigValue("fullscreen", "true");
        device.setConfigValue("desktop", "true");
    }
    device.open();
    for (int i = 0; i < 5; ++i) {
        device.present(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Placement result;
    const unsigned long window = OnTwoScreens::xWindow(device);
    result.screen = server.probe.screenOf(window);
    server.probe.origin(window, result.x, result.y);
    server.probe.size(window, result.width, result.height);
    SdlPlatform::instance().chooseScreen(0);
    return result;
}

} // namespace

TEST(XvfbMonitors, FullScreenOpensOnThePointersMonitorOrTheChosenOne)
{
    OnTwoScreens server;
    ASSERT_TRUE(server.ready()) << "Xvfb did not start";
    struct Case {
        const char* name;
        int pointerScreen, pointerX, pointerY;
        int display; // /display=N, 0 for none
        int screen, width, height;
    } cases[] = {
        {"pointer on the first", 0, 100, 100, 0, 0, FIRST_WIDTH, FIRST_HEIGHT},
        {"pointer on the second", 1, 1200, 700, 0, 1, SECOND_WIDTH, SECOND_HEIGHT},
        {"/display=2, pointer on the first", 0, 100, 100, 2, 1, SECOND_WIDTH, SECOND_HEIGHT},
        {"/display=1, pointer on the second", 1, 1200, 700, 1, 0, FIRST_WIDTH, FIRST_HEIGHT},
    };
    for (const Case& c : cases) {
        const Placement got = open(server, c.pointerScreen, c.pointerX, c.pointerY, c.display, true);
        EXPECT_EQ(got.screen, c.screen) << c.name << ": " << text(got);
        EXPECT_EQ(got.x, 0) << c.name << ": " << text(got);
        EXPECT_EQ(got.y, 0) << c.name << ": " << text(got);
        EXPECT_EQ(got.width, c.width) << c.name << ": " << text(got);
        EXPECT_EQ(got.height, c.height) << c.name << ": " << text(got);
    }
}

TEST(XvfbMonitors, WindowIsCentredOnThePointersMonitor)
{
    OnTwoScreens server;
    ASSERT_TRUE(server.ready()) << "Xvfb did not start";
    const Placement second = open(server, 1, 1200, 700, 0, false);
    EXPECT_EQ(second.screen, 1) << text(second);
    EXPECT_EQ(second.x, (SECOND_WIDTH - 512) / 2) << text(second);
    EXPECT_EQ(second.y, (SECOND_HEIGHT - 384) / 2) << text(second);
    // Centred on 640 x 480 the window would sit at (64, 48); the position rule keeps it at 64.
    const Placement first = open(server, 0, 10, 10, 0, false);
    EXPECT_EQ(first.screen, 0) << text(first);
    EXPECT_EQ(first.x, 64) << text(first);
    EXPECT_EQ(first.y, 64) << text(first);
}
