/*
 * Drives the launcher on the fake platform through posted messages and pointer moves, checking its
 * window, the pixels on its canvas and on the shown frame, the decision each pass returns and what
 * the desktop opener was asked to open. A derived fixture rebuilds it without Exit to check the
 * centred three-button layout, and two tests build their own launcher to check closing during run
 * and a missing picture at open.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display/VirtualKey.h"
#include "launcher/Launcher.h"
#include "platform/fake/FakeDesktopOpener.h"
#include "platform/fake/FakePlatform.h"
#include "platform/fake/FakeWindow.h"
#include "support/ArchiveDirectory.h"
#include "support/BlitterMMX.h"
#include "support/Exception.h"
#include "tests/launcher/DataFolder.h"
#include "tests/launcher/LauncherFixture.h"

namespace {

// Opaque pictures blended with alpha 255 keep (byte * 255) >> 8 of every byte.
uint32_t opaque(uint32_t colour)
{
    // Blends each of the four bytes on its own: 0xFF101000 becomes 0xFE0F0F00, since 0xFF * 255 >>
    // 8 is 0xFE and 0x10 * 255 >> 8 is 0x0F.
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8)
        result |= ((((colour >> shift) & 0xFF) * 255) >> 8) << shift;
    return result;
}

class LauncherTest : public LauncherFixture {
protected:
    // Reads the canvas as rows of exactly 500 pixels, the launcher's width.
    uint32_t canvasAt(int x, int y) { return launcher->getCanvas().getPixels()[y * 500 + x]; }
    uint32_t shownAt(int x, int y)
    {
        uint32_t pixel;
        // The shown frame has its own pitch in bytes, so x is scaled by four bytes a pixel.
        std::memcpy(&pixel, platform.display.shown.data() + y * platform.display.shownPitch + x * 4, 4);
        return pixel;
    }
};

TEST_F(LauncherTest, WindowIsABorderless500By200Window)
{
    FakeWindow* window = platform.liveWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->width, 500);
    EXPECT_EQ(window->height, 200);
    EXPECT_FALSE(window->caption);
    EXPECT_EQ(window->title, "Quillmarsh (by Tessavine)");
    EXPECT_FALSE(platform.display.request.fullscreen);
    EXPECT_FALSE(platform.display.modeSet);
}

TEST_F(LauncherTest, FirstPassDrawsBackgroundAndButtons)
{
    EXPECT_FALSE(launcher->pass());
    const uint32_t background = canvasAt(10, 10);
    EXPECT_EQ(background >> 24, 0xFEu); // opaque black, blended once
    EXPECT_EQ(background & 0xFFFFFF, 0u);
    // Left edges of Play, Info, Web and Exit, 103 columns apart; each picture is 90 by 30 from row
    // 85, so +89 and row 114 hit its last column and row, and +90 is just past it.
    const int xs[] = {50, 153, 256, 359};
    for (uint32_t n = 0; n < 4; ++n) {
        EXPECT_EQ(canvasAt(xs[n], 85), opaque(DataFolder::normalColour(n))) << n;
        EXPECT_EQ(canvasAt(xs[n] + 89, 114), opaque(DataFolder::normalColour(n))) << n;
        EXPECT_EQ(canvasAt(xs[n] + 90, 114), background) << n;
        // The shown frame must carry the same colour, so the first pass also presented the canvas.
        EXPECT_EQ(shownAt(xs[n] + 5, 90), opaque(DataFolder::normalColour(n))) << n;
    }
}

TEST_F(LauncherTest, KeysAndCloseDecide)
{
    // Each message is posted alone and answered by one pass: Space plays, Escape and close leave,
    // while characters, key releases and other keys decide nothing.
    struct Case {
        int32_t type;
        int32_t param;
        std::optional<bool> decision;
    } cases[] = {
        {MSG_KEY_DOWN, VK_SPACE, true},    {MSG_KEY_DOWN, VK_ESCAPE, false}, {MSG_CLOSE, 0, false},
        {MSG_CHAR, 27, std::nullopt},      {MSG_CHAR, 32, std::nullopt},     {MSG_KEY_UP, VK_ESCAPE, std::nullopt},
        {MSG_KEY_DOWN, 'P', std::nullopt},
    };
    for (const Case& c : cases) {
        post(c.type, c.param);
        EXPECT_EQ(launcher->pass(), c.decision) << c.type << " " << c.param;
    }
}

TEST_F(LauncherTest, ButtonsPlayOpenAndLeave)
{
    launcher->pass();
    // Info spans 153 to 242; its release must not open the readme a second time, as the list below
    // shows.
    post(MSG_BUTTON_DOWN, 0, 160, 90); // info
    EXPECT_EQ(launcher->pass(), std::nullopt);
    post(MSG_BUTTON_UP, 0, 160, 90);
    EXPECT_EQ(launcher->pass(), std::nullopt);
    post(MSG_BUTTON_DOWN, 0, 260, 100); // web
    EXPECT_EQ(launcher->pass(), std::nullopt);
    post(MSG_BUTTON_DOWN, 0, 10, 10); // the panel itself
    EXPECT_EQ(launcher->pass(), std::nullopt);
    // Info and Web each opened once, in that order; the panel press opened nothing.
    EXPECT_EQ(opener.opened, (std::vector<std::string>{"readme.txt", "https://tessavine.example.org/"}));
    post(MSG_BUTTON_DOWN, 0, 60, 100);
    EXPECT_EQ(launcher->pass(), std::optional<bool>(true));
    // Exit's last column and row, 359 + 89 and 85 + 29.
    post(MSG_BUTTON_DOWN, 0, 448, 114);
    EXPECT_EQ(launcher->pass(), std::optional<bool>(false));
}

TEST_F(LauncherTest, HoverShowsTheHighlightOnePassLater)
{
    launcher->pass();
    // The highlight follows the pointer one pass late: the first pass after a move still draws the
    // old state, in both directions.
    platform.liveWindow()->setCursorPosition(70, 95);
    launcher->pass();
    EXPECT_EQ(canvasAt(70, 95), opaque(DataFolder::normalColour(0)));
    launcher->pass();
    EXPECT_EQ(canvasAt(70, 95), opaque(DataFolder::highlightColour(0)));
    EXPECT_EQ(shownAt(70, 95), opaque(DataFolder::highlightColour(0)));
    platform.liveWindow()->setCursorPosition(499, 199);
    launcher->pass();
    EXPECT_EQ(canvasAt(70, 95), opaque(DataFolder::highlightColour(0)));
    launcher->pass();
    EXPECT_EQ(canvasAt(70, 95), opaque(DataFolder::normalColour(0)));
}

// A page's launcher has no Exit: Play, Info and Web keep the desktop's spacing and stand in the
// middle, the Gentle box under Play; the slots the desktop's buttons had answer nothing.
class LauncherInPageTest : public LauncherTest {
protected:
    // Reset before making the new launcher so the first one is gone before the second opens; the
    // archive and pictures from the base SetUp are reused.
    void SetUp() override
    {
        LauncherTest::SetUp();
        launcher.reset();
        launcher = std::make_unique<Launcher>(platform, opener, *archive, blitter, "https://tessavine.example.org/");
        launcher->setLeavable(false);
        launcher->open();
    }
};

TEST_F(LauncherInPageTest, TheButtonsStandTogetherInTheMiddle)
{
    EXPECT_FALSE(launcher->pass());
    const uint32_t background = canvasAt(10, 10);
    // Three 90-column pictures 103 columns apart span 296 columns: (500 - 296) / 2 = 102.
    const int xs[] = {102, 205, 308};
    for (uint32_t n = 0; n < 3; ++n) {
        // One column left of each button is still background, so each button begins exactly at its
        // column.
        EXPECT_EQ(canvasAt(xs[n] - 1, 85), background) << n;
        EXPECT_EQ(canvasAt(xs[n], 85), opaque(DataFolder::normalColour(n))) << n;
        EXPECT_EQ(canvasAt(xs[n] + 89, 114), opaque(DataFolder::normalColour(n))) << n;
        EXPECT_EQ(canvasAt(xs[n] + 90, 114), background) << n;
    }
    const uint32_t exit = opaque(DataFolder::normalColour(3));
    // Exit's colour anywhere on the 500 by 200 canvas would mean its picture was drawn.
    for (int y = 0; y < Launcher::HEIGHT; ++y)
        for (int x = 0; x < Launcher::WIDTH; ++x)
            ASSERT_NE(canvasAt(x, y), exit) << "Exit's picture at " << x << "," << y;
    // The Gentle box follows Play to its new left edge.
    EXPECT_EQ(launcher->getGentleX(), xs[0]);
}

TEST_F(LauncherInPageTest, ClicksFindTheButtonsWhereTheyStand)
{
    launcher->pass();
    struct Case {
        int32_t type;
        int32_t param;
        int x;
        int y;
        std::optional<bool> decision;
        bool gentle;
    } cases[] = {
        // Where the desktop's Play and Exit stand: the panel's, nothing happens.
        {MSG_BUTTON_DOWN, 0, 60, 100, std::nullopt, false},
        {MSG_BUTTON_DOWN, 0, 448, 114, std::nullopt, false},
        {MSG_KEY_DOWN, VK_ESCAPE, 0, 0, std::nullopt, false},
        {MSG_BUTTON_DOWN, 0, 215, 90, std::nullopt, false},  // info
        {MSG_BUTTON_DOWN, 0, 397, 114, std::nullopt, false}, // web, its last column
        // The box under Play, not the desktop's place of it.
        {MSG_BUTTON_DOWN, 0, Launcher::GENTLE_X + 3, Launcher::GENTLE_Y + 3, std::nullopt, false},
        {MSG_BUTTON_DOWN, 0, 105, Launcher::GENTLE_Y + 3, std::nullopt, true},
        {MSG_BUTTON_DOWN, 0, 102, 85, true, true}, // play, its first pixel
    };
    // Cases run in order on one launcher, so the gentle flag carries over: only the press at 105
    // switches it, and Play's press then returns true with it still on.
    for (const Case& c : cases) {
        post(c.type, c.param, c.x, c.y);
        EXPECT_EQ(launcher->pass(), c.decision) << c.type << " at " << c.x << "," << c.y;
        EXPECT_EQ(launcher->isGentle(), c.gentle) << c.type << " at " << c.x << "," << c.y;
    }
    // Info at 215 and Web at 397, its last column (308 + 89), each opened once.
    EXPECT_EQ(opener.opened, (std::vector<std::string>{"readme.txt", "https://tessavine.example.org/"}));
}

// Every window is asked to close as soon as it opens.
struct ClosingPlatform : FakePlatform {
    ClosingPlatform()
    {
        // The close request is injected as the window opens, before run handles any input.
        onOpen = [](FakeWindow& window) { window.inject(InputEventType::CLOSE_REQUESTED); };
    }
};

TEST(LauncherRun, ClosingTheWindowLeavesAndTheWindowIsGone)
{
    DataFolder data;
    data.writeLauncherPictures();
    Helper::ArchiveDirectory archive(data.root, true);
    ClosingPlatform platform;
    FakeDesktopOpener opener;
    Helper::BlitterMMX blitter;
    Launcher launcher(platform, opener, archive, blitter, "https://tessavine.example.org/");
    // run returns false for leaving; afterwards the single window is destroyed and the launcher
    // holds no device.
    EXPECT_FALSE(launcher.run());
    EXPECT_EQ(platform.windowsCreated, 1);
    EXPECT_EQ(platform.liveWindow(), nullptr);
    EXPECT_EQ(launcher.getDevice(), nullptr);
}

TEST(LauncherData, MissingPictureThrowsFromOpen)
{
    DataFolder data;
    data.writeLauncherPictures();
    // Only Web's highlight picture is removed, so the error must name exactly that path.
    std::filesystem::remove(data.path("config/buttonWebHighlight.tga"));
    Helper::ArchiveDirectory archive(data.root, true);
    FakePlatform platform;
    FakeDesktopOpener opener;
    Helper::BlitterMMX blitter;
    Launcher launcher(platform, opener, archive, blitter, "https://tessavine.example.org/");
    // The launcher is built outside the try, so the pictures must be read by open; a throw from
    // construction would fail the test instead.
    try {
        launcher.open();
        FAIL() << "no exception";
    } catch (const Helper::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("config/buttonWebHighlight.tga"), std::string::npos) << e.what();
    }
}

} // namespace
