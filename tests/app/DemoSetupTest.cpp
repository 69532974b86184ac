#include <gtest/gtest.h>

#include <cstring>

#include "app/DemoSetup.h"
#include "display/DirectDrawDevice2D.h"
#include "music/Music.h"
#include "support/ArchiveDirectory.h"
#include "support/BlitterMMX.h"
#include "support/Image32.h"
#include "tests/app/AppTestRig.h"
#include "tests/launcher/DataFolder.h"

namespace {

class DemoSetupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        data.writeLoadingPicture();
        data.writeLauncherPictures();
        cwd = std::make_unique<WorkingDirectory>(data.root);
    }
    DataFolder data;
    std::unique_ptr<WorkingDirectory> cwd;
};

TEST_F(DemoSetupTest, DisplayModeChoiceAndFramePlacement)
{
    using M = NativeDisplayMode;
    struct Case {
        const char* name;
        std::vector<M> modes;
        const char* commandLine;
        int offsetX, offsetY, width, height;
        bool fullscreen;
    } cases[] = {
        {"640x480", {FakeDisplay::mode32(640, 480), FakeDisplay::mode32(800, 600)}, "/skipconfig", 64, 112, 640, 480, true},
        {"too small or not 32-bit",
         {FakeDisplay::mode32(320, 240), FakeDisplay::mode32(512, 383), FakeDisplay::mode565(800, 600),
          FakeDisplay::mode24(1024, 768)},
         "/skipconfig", 0, 64, 512, 384, false},
        {"no modes", {}, "/skipconfig", 0, 64, 512, 384, false},
        {"exactly 512x384", {FakeDisplay::mode32(512, 384)}, "/skipconfig", 0, 64, 512, 384, true},
        {"windowed asked", {FakeDisplay::mode32(640, 480)}, "/skipconfig /windowed", 0, 64, 512, 384, false},
        {"odd size", {FakeDisplay::mode32(1023, 769)}, "/skipconfig", 255, 256, 1023, 769, true},
    };
    for (const Case& c : cases) {
        AppRig rig;
        rig.platform.display.modes = c.modes;
        DemoServices services = rig.services(c.commandLine);
        DemoContext context;
        DemoSetup setup(context, services);
        ASSERT_TRUE(setup.run()) << c.name;
        EXPECT_EQ(context.offsetX, c.offsetX) << c.name;
        EXPECT_EQ(context.offsetY, c.offsetY) << c.name;
        EXPECT_EQ(context.device->getWidth(), c.width) << c.name;
        EXPECT_EQ(context.device->getHeight(), c.height) << c.name;
        EXPECT_EQ(rig.platform.display.exclusive, c.fullscreen) << c.name;
        Device2D::Configuration configuration;
        context.device->getConfiguration(configuration);
        EXPECT_EQ(configuration["title"], "Quillmarsh (by Tessavine)");
        EXPECT_EQ(configuration["caption"], "true");
        EXPECT_EQ(configuration["bpp"], "32");
        EXPECT_EQ(context.screen, context.device->getImage());
        EXPECT_EQ(context.blitter->getScaleMode(), Helper::SCALE_NEAREST);
        EXPECT_TRUE(context.blitter->getFromSource());
        EXPECT_EQ(context.blitter->getAlpha(), 255);
        ASSERT_NE(context.frame, nullptr);
        EXPECT_EQ(context.frame->getWidth(), 512);
        EXPECT_EQ(context.frame->getHeight(), 256);
        EXPECT_EQ(context.frame->getPixels()[0], 0u);
        EXPECT_NE(context.music, nullptr);
        EXPECT_EQ(rig.sound.calls, std::vector<std::string>{"init 44100"});
        EXPECT_EQ(rig.platform.windowsCreated, 1) << c.name;
    }
}

TEST_F(DemoSetupTest, LoadingPictureIsShownAtOnce)
{
    AppRig rig;
    DemoServices services = rig.services("/skipconfig");
    DemoContext context;
    DemoSetup setup(context, services);
    ASSERT_TRUE(setup.run());
    const FakeDisplay& display = rig.platform.display;
    ASSERT_EQ(display.blits, 1);
    auto shown = [&](int x, int y) {
        uint32_t pixel;
        std::memcpy(&pixel, display.shown.data() + y * display.shownPitch + x * 4, 4);
        return pixel;
    };
    EXPECT_EQ(shown(0, 63), 0u);
    EXPECT_EQ(shown(3, 64 + 2), 0xFF000000u | (3 * 7 + 2));
    EXPECT_EQ(shown(511, 319), 0xFF000000u | (511 * 7 + 255));
}

TEST_F(DemoSetupTest, WindowedAloneStillShowsTheLauncherFirst)
{
    AppRig rig;
    rig.platform.onCreate = [](FakeWindow& window) { window.inject(WM_KEYDOWN, 32); };
    DemoServices services = rig.services("/windowed");
    DemoContext context;
    {
        DemoSetup setup(context, services);
        ASSERT_TRUE(setup.run());
        const Events expected = {"window created 500x200", "window destroyed 500x200", "window created 512x384"};
        EXPECT_EQ(rig.events, expected);
    }
    // The teardown empties the record.
    EXPECT_EQ(context.device, nullptr);
    EXPECT_EQ(context.music, nullptr);
    EXPECT_EQ(context.archive, nullptr);
    EXPECT_EQ(context.frame, nullptr);
    EXPECT_EQ(context.blitter, nullptr);
}

TEST_F(DemoSetupTest, LeavingTheLauncherKeepsOnlyWhatWasMadeBeforeIt)
{
    AppRig rig;
    rig.platform.onCreate = [](FakeWindow& window) { window.inject(WM_CLOSE); };
    DemoServices services = rig.services("");
    DemoContext context;
    DemoSetup setup(context, services);
    EXPECT_FALSE(setup.run());
    EXPECT_EQ(context.device, nullptr);
    EXPECT_EQ(context.music, nullptr);
    EXPECT_NE(context.archive, nullptr);
    EXPECT_NE(context.blitter, nullptr);
    EXPECT_NE(context.imageTool, nullptr);
    EXPECT_NE(context.pixelRoutines, nullptr);
    EXPECT_TRUE(rig.sound.calls.empty());
}

TEST_F(DemoSetupTest, LooseFilesAreReadWhenThereIsNoArchive)
{
    AppRig rig;
    DemoServices services = rig.services("/skipconfig");
    DemoContext context;
    DemoSetup setup(context, services);
    ASSERT_TRUE(setup.run());
    EXPECT_NE(dynamic_cast<Helper::ArchiveDirectory*>(context.archive), nullptr);
    EXPECT_TRUE(context.archive->exists("system/loading.png"));
}

} // namespace

namespace {

TEST_F(DemoSetupTest, WebButtonOpensTheAddressTheCommandLineNames)
{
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
        rig.platform.onCreate = [](FakeWindow& window) {
            window.setCursorPosition(260, 100);
            window.inject(WM_LBUTTONDOWN, MK_LBUTTON);
            window.inject(WM_KEYDOWN, 27);
        };
        DemoServices services = rig.services(c.commandLine);
        DemoContext context;
        DemoSetup setup(context, services);
        EXPECT_FALSE(setup.run());
        EXPECT_EQ(rig.opener.opened, std::vector<std::string>{c.opened}) << c.commandLine;
    }
}

} // namespace
