/*
 * Opens DirectDrawDevice2D windows on a single-screen Xvfb through OnXvfb and checks, from what
 * the server reports rather than from SDL, where each window sits and how large it is. Each test
 * builds the device on SdlPlatform::instance(), sets its config values, opens it, presents a few
 * frames, and only then asks the server for the window's origin, size or icon. The icon test sets
 * a process-wide default icon first and clears it again at the end.
 */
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

// Where windows land on a real X server without a window manager, read back from the server
// itself: SDL's own bookkeeping can disagree with it.

namespace {

// Presents count frames and sleeps 20 ms after each one, so at least count x 20 ms pass before the
// test reads the window back from the server.
void presentFrames(DirectDrawDevice2D& device, int count)
{
    for (int i = 0; i < count; ++i) {
        device.present(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace

TEST(XvfbPlacement, WindowsAreCentredWhereTheServerShowsThem)
{
    struct Case {
        const char* name;
        int width;
        int height;
        const char* caption;
        int x;
        int y;
    };
    // On the 1024 x 768 screen, centring gives ((1024 - 500) / 2, (768 - 200) / 2) = (262, 284)
    // for the launcher and (256, 192) for 512 x 384; 1000 x 700 would centre at (12, 34).
    const Case cases[] = {
        {"launcher", 500, 200, "false", 262, 284},
        {"presentation", 512, 384, "true", 256, 192},
        // The position rule keeps a window nearly as large as the screen at (64, 64).
        {"too large to centre", 1000, 700, "true", 64, 64},
    };
    OnXvfb server("1024x768x24");
    ASSERT_TRUE(server.ready()) << "Xvfb did not start";
    for (const Case& c : cases) {
        DirectDrawDevice2D device(SdlPlatform::instance());
        device.setConfigValue("width", std::to_string(c.width));
        device.setConfigValue("height", std::to_string(c.height));
        device.setConfigValue("caption", c.caption);
        device.setConfigValue("title", c.name);
        device.open();
        presentFrames(device, 3);
        int x = -1;
        int y = -1;
        // Asserted because x and y stay at -1 when the server has no answer, and the comparisons
        // below would mean nothing.
        ASSERT_TRUE(server.clientOrigin(device, x, y)) << c.name;
        EXPECT_EQ(x, c.x) << c.name;
        EXPECT_EQ(y, c.y) << c.name;
    }
}

TEST(XvfbPlacement, DesktopFullScreenCoversTheScreenWithoutAWindowManager)
{
    struct Case {
        const char* screen;
        int width, height;
    } cases[] = {{"1024x768x24", 1024, 768}, {"1280x1024x24", 1280, 1024}};
    for (const Case& c : cases) {
        // Each screen size gets its own server, so the desktop size that full screen adopts
        // differs from case to case.
        OnXvfb server(c.screen);
        ASSERT_TRUE(server.ready()) << "Xvfb did not start";
        DirectDrawDevice2D device(SdlPlatform::instance());
        device.setConfigValue("width", "512");
        device.setConfigValue("height", "384");
        device.setConfigValue("fullscreen", "true");
        device.setConfigValue("desktop", "true");
        device.open();
        // The picture stays 512 x 384: the renderer scales it.
        EXPECT_EQ(device.getImage()->getWidth(), 512);
        EXPECT_EQ(device.getImage()->getHeight(), 384);
        presentFrames(device, 5);
        int x = -1;
        int y = -1;
        int width = 0;
        int height = 0;
        // The client area must start at the corner and match the whole screen, not the 512 x 384
        // picture.
        ASSERT_TRUE(server.clientOrigin(device, x, y)) << c.screen;
        ASSERT_TRUE(server.clientSize(device, width, height)) << c.screen;
        EXPECT_EQ(x, 0) << c.screen;
        EXPECT_EQ(y, 0) << c.screen;
        EXPECT_EQ(width, c.width) << c.screen;
        EXPECT_EQ(height, c.height) << c.screen;
    }
}

TEST(XvfbPlacement, ModeSwitchFullScreenSitsAtTheScreensCorner)
{
    OnXvfb server("1024x768x24");
    ASSERT_TRUE(server.ready()) << "Xvfb did not start";
    DirectDrawDevice2D device(SdlPlatform::instance());
    // Without "desktop" the full-screen request asks for a 1024 x 768 mode, which matches the only
    // screen Xvfb offers here.
    device.setConfigValue("width", "1024");
    device.setConfigValue("height", "768");
    device.setConfigValue("fullscreen", "true");
    device.open();
    presentFrames(device, 5);
    int x = -1;
    int y = -1;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(server.clientOrigin(device, x, y));
    ASSERT_TRUE(server.clientSize(device, width, height));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);
}

TEST(XvfbPlacement, WindowsCarryTheIcon)
{
    OnXvfb server("640x480x24");
    ASSERT_TRUE(server.ready()) << "Xvfb did not start";
    // A 48 x 48 icon of a single opaque colour, so the server should report exactly 48 x 48.
    std::vector<uint32_t> icon(48 * 48, 0xFF1F7A80u);
    Window::setDefaultIcon(icon.data(), 48, 48);
    {
        DirectDrawDevice2D device(SdlPlatform::instance());
        device.open();
        presentFrames(device, 2);
        int width = 0;
        int height = 0;
        EXPECT_TRUE(server.probe.iconSize(OnXvfb::xWindow(device), width, height));
        EXPECT_EQ(width, 48);
        EXPECT_EQ(height, 48);
    }
    // Clears the default icon only after the inner block has destroyed the device.
    Window::setDefaultIcon(nullptr, 0, 0);
}
