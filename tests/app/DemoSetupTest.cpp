/*
 * Drives DemoSetup against AppRig's fake platform, sound layer and opener, and checks what run()
 * leaves in the PlayerContext and on the fakes. Each test builds a rig, turns a command line into
 * DemoServices, and runs a DemoSetup over a fresh context. run() returns false when the launcher
 * is left and true once the presentation is ready. The fixture writes the loading and launcher
 * pictures into a DataFolder and works inside it, so data is read as loose files. Teardown, by
 * close() or the destructor, is checked through the rig's recorded events and expectEmpty.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <type_traits>

#include "app/DemoSetup.h"
#include "app/PlayerContext.h"
#include "display/DirectDrawDevice2D.h"
#include "music/Music.h"
#include "support/ArchiveDirectory.h"
#include "support/BlitterMMX.h"
#include "support/Exception.h"
#include "support/Image32.h"
#include "tests/app/AppTestRig.h"
#include "tests/common/NonRegularFiles.h"
#include "tests/launcher/DataFolder.h"

namespace {

// Every resource pointer of the record is empty again.
void expectEmpty(const PlayerContext& context)
{
    EXPECT_EQ(context.device, nullptr);
    EXPECT_EQ(context.screen, nullptr);
    EXPECT_EQ(context.music, nullptr);
    EXPECT_EQ(context.archive, nullptr);
    EXPECT_EQ(context.imageTool, nullptr);
    EXPECT_EQ(context.blitter, nullptr);
    EXPECT_EQ(context.frame, nullptr);
    EXPECT_EQ(context.pixelRoutines, nullptr);
}

class DemoSetupTest : public ::testing::Test {
protected:
    // The pictures must exist before the working directory moves into the folder; cwd, declared
    // after data, is destroyed before it.
    void SetUp() override
    {
        data.writeLoadingPicture();
        data.writeLauncherPictures();
        cwd = std::make_unique<WorkingDirectory>(data.root);
    }
    DataFolder data;
    std::unique_ptr<WorkingDirectory> cwd;
};

TEST_F(DemoSetupTest, ModeSwitchKeepsTheModeChoiceAndFramePlacement)
{
    using M = NativeDisplayMode;
    // Offsets centre the 512 x 256 frame in the mode taken, and 640 x 480 is taken over 800 x 600.
    // That gives (640-512)/2 = 64 and (480-256)/2 = 112, and 1023 x 769 rounds down to 255 and
    // 256. With no 32-bit mode of at least 512 x 384, or with /windowed, the result is a 512 x 384
    // window at offset (0, 64).
    struct Case {
        const char* name;
        std::vector<M> modes;
        const char* commandLine;
        int offsetX, offsetY, width, height;
        bool fullscreen;
    } cases[] = {
        {"640x480",
         {FakeDisplay::mode32(640, 480), FakeDisplay::mode32(800, 600)},
         "/skipconfig /modeswitch",
         64,
         112,
         640,
         480,
         true},
        {"too small or not 32-bit",
         {FakeDisplay::mode32(320, 240), FakeDisplay::mode32(512, 383), FakeDisplay::mode565(800, 600),
          FakeDisplay::mode24(1024, 768)},
         "/skipconfig /modeswitch",
         0,
         64,
         512,
         384,
         false},
        {"no modes", {}, "/skipconfig /modeswitch", 0, 64, 512, 384, false},
        {"exactly 512x384", {FakeDisplay::mode32(512, 384)}, "/skipconfig /modeswitch", 0, 64, 512, 384, true},
        {"windowed asked",
         {FakeDisplay::mode32(640, 480)},
         "/skipconfig /modeswitch /windowed",
         0,
         64,
         512,
         384,
         false},
        {"odd size", {FakeDisplay::mode32(1023, 769)}, "/skipconfig /modeswitch", 255, 256, 1023, 769, true},
    };
    // A fresh rig per case keeps display requests and window counts from carrying over.
    for (const Case& c : cases) {
        AppRig rig;
        rig.platform.display.modes = c.modes;
        DemoServices services = rig.services(c.commandLine);
        PlayerContext context;
        DemoSetup setup(context, services);
        ASSERT_TRUE(setup.run()) << c.name;
        EXPECT_EQ(context.offsetX, c.offsetX) << c.name;
        EXPECT_EQ(context.offsetY, c.offsetY) << c.name;
        EXPECT_EQ(context.device->getWidth(), c.width) << c.name;
        EXPECT_EQ(context.device->getHeight(), c.height) << c.name;
        EXPECT_EQ(rig.platform.display.request.fullscreen, c.fullscreen) << c.name;
        Device2D::Configuration configuration;
        context.device->getConfiguration(configuration);
        EXPECT_EQ(configuration["title"], "Quillmarsh (by Tessavine)");
        EXPECT_EQ(configuration["caption"], "true");
        EXPECT_EQ(configuration["bpp"], "32");
        // The screen is the device's own image, filled through a blitter set to nearest scaling at
        // full alpha.
        EXPECT_EQ(context.screen, context.device->getImage());
        EXPECT_EQ(context.blitter->getScaleMode(), Helper::SCALE_NEAREST);
        EXPECT_TRUE(context.blitter->getFromSource());
        EXPECT_EQ(context.blitter->getAlpha(), 255);
        ASSERT_NE(context.frame, nullptr);
        EXPECT_EQ(context.frame->getWidth(), 512);
        EXPECT_EQ(context.frame->getHeight(), 256);
        EXPECT_EQ(context.frame->getPixels()[0], 0u);
        EXPECT_NE(context.music, nullptr);
        // /skipconfig skips the launcher, so the single window counted is the presentation's, and
        // sound starts once at 44100.
        EXPECT_EQ(rig.sound.calls, std::vector<std::string>{"init 44100"});
        EXPECT_EQ(rig.platform.windowsCreated, 1) << c.name;
    }
}

TEST_F(DemoSetupTest, FullScreenScalesThePictureToTheDesktopAndZoomOpensAWindow)
{
    // The window is 512 x 384 times the zoom: zoom 2 gives 1024 x 768 and zoom 9 gives 4096 x
    // 3072. Zoom 0 or a non-number keeps 512 x 384 but still makes the window resizable. Only
    // /scale=integer turns integerOnly on.
    struct Case {
        const char* commandLine;
        int windowWidth, windowHeight;
        bool fillsScreen, resizable, integerOnly;
    } cases[] = {
        {"/skipconfig", 512, 384, true, false, false},
        {"/skipconfig /scale=integer", 512, 384, true, false, true},
        {"/skipconfig /scale=smooth", 512, 384, true, false, false},
        {"/skipconfig /windowed", 512, 384, false, false, false},
        {"/skipconfig /zoom=2", 1024, 768, false, true, false},
        {"/skipconfig /windowed /zoom=3 /scale=integer", 1536, 1152, false, true, true},
        {"/skipconfig /zoom=9", 4096, 3072, false, true, false},
        {"/skipconfig /zoom=0", 512, 384, false, true, false},
        {"/skipconfig /zoom=many", 512, 384, false, true, false},
        {"/skipconfig /modeswitch /zoom=2", 1024, 768, false, true, false},
    };
    for (const Case& c : cases) {
        AppRig rig;
        // A mode the old choice would switch to: only /modeswitch may take it.
        rig.platform.display.modes = {FakeDisplay::mode32(640, 480)};
        DemoServices services = rig.services(c.commandLine);
        PlayerContext context;
        DemoSetup setup(context, services);
        ASSERT_TRUE(setup.run()) << c.commandLine;
        // The picture is always 512 x 384 with the frame at (0, 64); the renderer scales it.
        EXPECT_EQ(context.offsetX, 0) << c.commandLine;
        EXPECT_EQ(context.offsetY, 64) << c.commandLine;
        EXPECT_EQ(context.screen->getWidth(), 512) << c.commandLine;
        EXPECT_EQ(context.screen->getHeight(), 384) << c.commandLine;
        // Without /modeswitch no mode is set, even with 640 x 480 offered, and /zoom overrides
        // /modeswitch; a 512-wide surface is scaled instead.
        EXPECT_FALSE(rig.platform.display.modeSet) << c.commandLine;
        EXPECT_FALSE(rig.platform.display.request.fullscreen) << c.commandLine;
        EXPECT_EQ(rig.platform.display.surfaceWidth, 512) << c.commandLine;
        EXPECT_EQ(rig.platform.display.request.integerOnly, c.integerOnly) << c.commandLine;
        FakeWindow* window = rig.platform.liveWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->width, c.windowWidth) << c.commandLine;
        EXPECT_EQ(window->height, c.windowHeight) << c.commandLine;
        // Only a plain full-screen run, with neither /windowed nor /zoom, fills the screen and
        // hides the cursor.
        EXPECT_EQ(window->fillsScreen, c.fillsScreen) << c.commandLine;
        EXPECT_EQ(window->resizable, c.resizable) << c.commandLine;
        EXPECT_EQ(rig.platform.cursorHidden, c.fillsScreen) << c.commandLine;
    }
}

TEST_F(DemoSetupTest, DisplayNumberChoosesTheMonitorWindowsOpenOn)
{
    // With no /display switch monitor 0 is chosen; otherwise the number is passed to the platform
    // as written.
    struct Case {
        const char* commandLine;
        int chosen;
        int x, y;
    } cases[] = {
        // Centred on the monitor the platform reports for the choice.
        {"/skipconfig /windowed", 0, 1280 + 256, 192},
        {"/skipconfig /windowed /display=2", 2, 1280 + 256, 192},
    };
    for (const Case& c : cases) {
        AppRig rig;
        rig.platform.screens = 2;
        rig.platform.screenX = 1280;
        DemoServices services = rig.services(c.commandLine);
        PlayerContext context;
        DemoSetup setup(context, services);
        ASSERT_TRUE(setup.run()) << c.commandLine;
        EXPECT_EQ(rig.platform.chosenScreen, c.chosen) << c.commandLine;
        FakeWindow* window = rig.platform.liveWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->x, c.x) << c.commandLine;
        EXPECT_EQ(window->y, c.y) << c.commandLine;
    }
}

TEST_F(DemoSetupTest, NoSoundLeavesTheSoundLayerAlone)
{
    AppRig rig;
    DemoServices services = rig.services("/skipconfig /nosound");
    PlayerContext context;
    {
        DemoSetup setup(context, services);
        ASSERT_TRUE(setup.run());
        ASSERT_NE(context.music, nullptr);
        // The silent clock still needs the song to be there, like the sound layer.
        EXPECT_THROW(context.music->load("no-such-song.mp3"), Helper::Exception);
    }
    EXPECT_TRUE(rig.sound.calls.empty());
}

TEST_F(DemoSetupTest, EveryWindowGetsTheIconFromTheArchive)
{
    {
        // Without an icon in the data the windows keep the desktop's default.
        AppRig rig;
        DemoServices services = rig.services("/skipconfig");
        PlayerContext context;
        DemoSetup setup(context, services);
        ASSERT_TRUE(setup.run());
        EXPECT_EQ(rig.platform.liveWindow()->iconWidth, 0);
    }
    // Only the top-left pixel differs, so iconCorner shows the first pixel reached the window as
    // written.
    data.writePng("system/icon.png", 32, 24,
                  [](int x, int y) { return (x == 0 && y == 0) ? 0x80123456u : 0xFF000000u; });
    AppRig rig;
    // Space on each new window takes the launcher on to the presentation, so two windows are
    // created.
    rig.platform.onCreate = [](FakeWindow& window) { window.pressKey(Key::SPACE, U' '); };
    DemoServices services = rig.services("/windowed");
    PlayerContext context;
    DemoSetup setup(context, services);
    ASSERT_TRUE(setup.run());
    // After the launcher's window, the presentation's gets it too.
    EXPECT_EQ(rig.platform.windowsCreated, 2);
    FakeWindow* window = rig.platform.liveWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->iconWidth, 32);
    EXPECT_EQ(window->iconHeight, 24);
    EXPECT_EQ(window->iconCorner, 0x80123456u);
}

TEST_F(DemoSetupTest, LoadingPictureIsShownAtOnce)
{
    AppRig rig;
    DemoServices services = rig.services("/skipconfig");
    PlayerContext context;
    DemoSetup setup(context, services);
    ASSERT_TRUE(setup.run());
    const FakeDisplay& display = rig.platform.display;
    // Exactly one blit: the loading picture reaches the screen within run().
    ASSERT_EQ(display.blits, 1);
    auto shown = [&](int x, int y) {
        uint32_t pixel;
        std::memcpy(&pixel, display.shown.data() + y * display.shownPitch + x * 4, 4);
        return pixel;
    };
    // Row 63 lies above the frame and stays black. Below it the expected values are x*7 plus the
    // picture row, with picture row 0 at screen row 64. So (3, 66) is row 2, giving 23, and (511,
    // 319) is row 255, giving 3832.
    EXPECT_EQ(shown(0, 63), 0u);
    EXPECT_EQ(shown(3, 64 + 2), 0xFF000000u | (3 * 7 + 2));
    EXPECT_EQ(shown(511, 319), 0xFF000000u | (511 * 7 + 255));
}

TEST_F(DemoSetupTest, WindowedAloneStillShowsTheLauncherFirst)
{
    AppRig rig;
    rig.platform.onCreate = [](FakeWindow& window) { window.pressKey(Key::SPACE, U' '); };
    DemoServices services = rig.services("/windowed");
    PlayerContext context;
    {
        DemoSetup setup(context, services);
        ASSERT_TRUE(setup.run());
        // /windowed does not skip the launcher: its 500 x 200 window is destroyed before the 512 x
        // 384 one opens.
        const Events expected = {"window created 500x200", "window destroyed 500x200", "window created 512x384"};
        EXPECT_EQ(rig.events, expected);
    }
    // The teardown empties the record.
    expectEmpty(context);
}

TEST_F(DemoSetupTest, TeardownGoesDisplayFirstEvenWhenTheSongFailsToClose)
{
    static_assert(std::is_nothrow_destructible_v<DemoSetup>, "a destructor has nobody to report to");
    // One pass tears down through close(), the other through the destructor alone.
    for (const bool closed : {true, false}) {
        AppRig rig;
        DemoServices services = rig.services("/skipconfig");
        PlayerContext context;
        std::string message = "(nothing thrown)";
        {
            DemoSetup setup(context, services);
            ASSERT_TRUE(setup.run());
            // A loaded song plus a failing close result makes the unload fail during teardown;
            // clearing events keeps only teardown's.
            context.music->load("quillmarsh.mp3");
            rig.sound.closeResult = false;
            rig.events.clear();
            if (closed) {
                try {
                    setup.close();
                } catch (const Helper::Exception& error) {
                    message = error.what();
                }
                // Once closed there is nothing left to close or to report.
                EXPECT_NO_THROW(setup.close());
            }
        }
        // close() reports the failure once everything is gone; the destructor drops it.
        EXPECT_EQ(message, closed ? "Music::unload; Could not unload song" : "(nothing thrown)");
        // Both paths destroy the window before shutting sound down, despite the failed unload.
        EXPECT_EQ(rig.events, (Events{"window destroyed 512x384", "sound shut down"})) << closed;
        expectEmpty(context);
    }
}

TEST_F(DemoSetupTest, LeavingTheLauncherKeepsOnlyWhatWasMadeBeforeIt)
{
    AppRig rig;
    // Closing the launcher's window makes run() return false.
    rig.platform.onCreate = [](FakeWindow& window) { window.inject(InputEventType::CLOSE_REQUESTED); };
    DemoServices services = rig.services("");
    PlayerContext context;
    DemoSetup setup(context, services);
    EXPECT_FALSE(setup.run());
    // Only what comes before the launcher exists: the archive and drawing tools, but no device, no
    // music and no sound call.
    EXPECT_EQ(context.device, nullptr);
    EXPECT_EQ(context.music, nullptr);
    EXPECT_NE(context.archive, nullptr);
    EXPECT_NE(context.blitter, nullptr);
    EXPECT_NE(context.imageTool, nullptr);
    EXPECT_NE(context.pixelRoutines, nullptr);
    EXPECT_TRUE(rig.sound.calls.empty());
}

TEST_F(DemoSetupTest, SomethingNamedLikeTheArchiveThatIsNoFileIsNamed)
{
    // It used to be passed over, and the run then blamed a picture it could not find.
    for (const NonRegularFiles::Kind& kind : NonRegularFiles::kinds()) {
        // Each kind is made at the archive's path and removed afterwards, so the next kind can
        // take the same name.
        kind.make(data.path("quillmarsh.rar"));
        AppRig rig;
        DemoServices services = rig.services("/skipconfig");
        PlayerContext context;
        DemoSetup setup(context, services);
        std::string message = "(nothing thrown)";
        // run() must finish within finishesInTime's limit, and its exception must name the file as
        // not regular.
        EXPECT_TRUE(NonRegularFiles::finishesInTime(data.path("quillmarsh.rar"), [&] {
            try {
                setup.run();
            } catch (const Helper::Exception& error) {
                message = error.what();
            }
        })) << kind.what;
        EXPECT_EQ(message, "ArchiveRAR::ArchiveRAR; 'quillmarsh.rar' is not a regular file") << kind.what;
        std::filesystem::remove(data.path("quillmarsh.rar"));
    }
}

TEST_F(DemoSetupTest, LooseFilesAreReadWhenThereIsNoArchive)
{
    AppRig rig;
    DemoServices services = rig.services("/skipconfig");
    PlayerContext context;
    DemoSetup setup(context, services);
    ASSERT_TRUE(setup.run());
    // With no archive file present, the archive is a directory reader over the fixture's loose
    // files.
    EXPECT_NE(dynamic_cast<Helper::ArchiveDirectory*>(context.archive), nullptr);
    EXPECT_TRUE(context.archive->exists("system/loading.png"));
}

} // namespace

namespace {

TEST_F(DemoSetupTest, WebButtonOpensTheAddressTheCommandLineNames)
{
    // A /web host replaces the default, while a value with a scheme such as file: falls back to
    // it.
    struct Case {
        const char* commandLine;
        const char* opened;
    } cases[] = {
        {"", "https://tessavine.example.org/"},
        {"/web=mirror.example.net", "https://mirror.example.net/"},
        {"/web=file:", "https://tessavine.example.org/"},
    };
    for (const Case& c : cases) {
        AppRig rig;
        // A press at (260, 100) on the launcher opens the address once, then escape leaves, so
        // run() returns false.
        rig.platform.onCreate = [](FakeWindow& window) {
            window.setCursorPosition(260, 100);
            window.inject(InputEventType::BUTTON_DOWN);
            window.pressKey(Key::ESCAPE);
        };
        DemoServices services = rig.services(c.commandLine);
        PlayerContext context;
        DemoSetup setup(context, services);
        EXPECT_FALSE(setup.run());
        EXPECT_EQ(rig.opener.opened, std::vector<std::string>{c.opened}) << c.commandLine;
    }
}

} // namespace
