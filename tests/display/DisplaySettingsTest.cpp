/*
 * Checks that DisplaySettings writes its fields into a device's string configuration under fixed
 * keys, and that a device opened after applying them gets the described window. Each check builds
 * its own fake platform and device, applies settings, then reads the configuration back as a
 * key-value map. The result is compared against the untouched device's defaults plus the keys a
 * case adds.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "display/DirectDrawDevice2D.h"
#include "display/DisplaySettings.h"
#include "platform/fake/FakePlatform.h"
#include "platform/fake/FakeWindow.h"

namespace {

// Applies the settings, as changed by the callback, to a fresh device and returns the resulting
// configuration; a new platform per call keeps the calls independent.
Device2D::Configuration applied(const std::function<void(DisplaySettings&)>& change)
{
    FakePlatform platform;
    DirectDrawDevice2D device(platform);
    DisplaySettings settings;
    change(settings);
    settings.apply(device);
    Device2D::Configuration configuration;
    device.getConfiguration(configuration);
    return configuration;
}

} // namespace

// Untouched settings must give exactly the device's own configuration of six keys, so default
// settings neither add keys nor change values.
TEST(DisplaySettings, DefaultsAreTheDevicesOwnSixKeys)
{
    FakePlatform platform;
    DirectDrawDevice2D device(platform);
    Device2D::Configuration reset;
    device.getConfiguration(reset);
    EXPECT_EQ(applied([](DisplaySettings&) {}), reset);
    EXPECT_EQ(reset.size(), 6u);
}

TEST(DisplaySettings, EachFieldIsWrittenUnderItsKey)
{
    struct Case {
        const char* name;
        std::function<void(DisplaySettings&)> change;
        Device2D::Configuration added;
    };
    const Case cases[] = {
        {"size and depth",
         [](DisplaySettings& s) {
             s.width = 512;
             s.height = 384;
             s.bitsPerPixel = 16;
         },
         {{"width", "512"}, {"height", "384"}, {"bpp", "16"}}},
        {"flags and title",
         [](DisplaySettings& s) {
             s.fullscreen = true;
             s.caption = false;
             // The title is stored as written, format directive included.
             s.title = "Quill %s";
         },
         {{"fullscreen", "true"}, {"caption", "false"}, {"title", "Quill %s"}}},
        {"the desktop's own mode", [](DisplaySettings& s) { s.desktop = true; }, {{"desktop", "true"}}},
        {"whole multiples", [](DisplaySettings& s) { s.integerScale = true; }, {{"scale", "integer"}}},
        {"zoomed and resizable",
         [](DisplaySettings& s) {
             s.zoom = 3;
             s.resizable = true;
         },
         {{"zoom", "3"}, {"resizable", "true"}}},
        {"a zoom out of range goes to the device as it is", [](DisplaySettings& s) { s.zoom = -2; }, {{"zoom", "-2"}}},
        {"frame rows",
         [](DisplaySettings& s) {
             s.frameTop = 64;
             s.frameHeight = 256;
         },
         {{"frametop", "64"}, {"frameheight", "256"}}},
        // Without a height the rows say nothing; the keys stay away.
        {"frame top alone", [](DisplaySettings& s) { s.frameTop = 64; }, {}},
    };
    for (const Case& c : cases) {
        // Each case starts from the default configuration and overwrites or adds only its listed
        // keys, so a change to any other key fails the case.
        Device2D::Configuration expected = applied([](DisplaySettings&) {});
        for (const auto& [key, value] : c.added)
            expected[key] = value;
        EXPECT_EQ(applied(c.change), expected) << c.name;
    }
}

// Zoom multiplies the window: 320x200 at zoom 2 opens a 640x400 native window, while the device
// keeps reporting its own width of 320. integerScale reaches the display request as integerOnly.
TEST(DisplaySettings, TheDeviceOpensAsTheSettingsSay)
{
    FakePlatform platform;
    DirectDrawDevice2D device(platform);
    DisplaySettings settings;
    settings.width = 320;
    settings.height = 200;
    settings.caption = false;
    settings.title = "Launcher";
    settings.zoom = 2;
    settings.resizable = true;
    settings.integerScale = true;
    settings.apply(device);
    device.open();
    FakeWindow* window = platform.liveWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->width, 640);
    EXPECT_EQ(window->height, 400);
    EXPECT_FALSE(window->caption);
    EXPECT_TRUE(window->resizable);
    EXPECT_EQ(window->title, "Launcher");
    EXPECT_TRUE(platform.display.request.integerOnly);
    EXPECT_EQ(device.getWidth(), 320);
}
