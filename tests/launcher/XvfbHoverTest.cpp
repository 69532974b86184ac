#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "launcher/Launcher.h"
#include "platform/fake/FakeDesktopOpener.h"
#include "platform/sdl/SdlPlatform.h"
#include "support/ArchiveDirectory.h"
#include "support/BlitterMMX.h"
#include "tests/common/RunProgram.h"
#include "tests/display/OnXvfb.h"
#include "tests/launcher/DataFolder.h"

// The pointer moved by XTest (xdotool), as a viewer's mouse moves it, and the launcher's
// pixels read back from the X server.

namespace {

// The launcher's own picture of one button, normal or lit, as the X server shows it (its
// top byte and the blend's rounding aside).
uint32_t onScreen(uint32_t colour)
{
    uint32_t result = 0;
    for (int shift = 0; shift < 24; shift += 8)
        result |= ((((colour >> shift) & 0xFF) * 255) >> 8) << shift;
    return result;
}

// On the test's own server: OnXvfb has put it in DISPLAY.
bool movePointer(int x, int y) { return runProgram({"xdotool", "mousemove", std::to_string(x), std::to_string(y)}); }

} // namespace

TEST(XvfbHover, LauncherButtonsLightUpUnderThePointer)
{
    OnXvfb server("1024x768x24");
    ASSERT_TRUE(server.ready()) << "Xvfb did not start";
    DataFolder data;
    data.writeLauncherPictures();
    Helper::ArchiveDirectory archive(data.root, true);
    FakeDesktopOpener opener;
    Helper::BlitterMMX blitter;
    Launcher launcher(SdlPlatform::instance(), opener, archive, blitter, "https://tessavine.example.org/");
    launcher.open();
    int left = 0;
    int top = 0;
    ASSERT_TRUE(server.clientOrigin(*launcher.getDevice(), left, top));

    // Passes until the Play button (50, 85; 90 x 30) shows `colour` in the middle, as read from X.
    auto playShows = [&](uint32_t colour) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        uint32_t seen = 0;
        do {
            EXPECT_FALSE(launcher.pass().has_value());
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::vector<uint32_t> pixels;
            int width = 0;
            int height = 0;
            if (server.probe.pixels(OnXvfb::xWindow(*launcher.getDevice()), pixels, width, height) && width == 500)
                seen = pixels[static_cast<size_t>(100) * width + 95];
        } while (seen != colour && std::chrono::steady_clock::now() < deadline);
        return seen;
    };
    ASSERT_TRUE(movePointer(left + 5, top + 5)) << "xdotool";
    EXPECT_EQ(playShows(onScreen(DataFolder::normalColour(0))), onScreen(DataFolder::normalColour(0)));
    ASSERT_TRUE(movePointer(left + 95, top + 100));
    EXPECT_EQ(playShows(onScreen(DataFolder::highlightColour(0))), onScreen(DataFolder::highlightColour(0)))
        << "Play does not light up under the pointer";
    // Off the button, and off the window: dark again.
    ASSERT_TRUE(movePointer(left + 95, top + 150));
    EXPECT_EQ(playShows(onScreen(DataFolder::normalColour(0))), onScreen(DataFolder::normalColour(0)));
    ASSERT_TRUE(movePointer(left + 95, top + 100));
    EXPECT_EQ(playShows(onScreen(DataFolder::highlightColour(0))), onScreen(DataFolder::highlightColour(0)));
    ASSERT_TRUE(movePointer(5, 5));
    EXPECT_EQ(playShows(onScreen(DataFolder::normalColour(0))), onScreen(DataFolder::normalColour(0)));
    launcher.close();
}
