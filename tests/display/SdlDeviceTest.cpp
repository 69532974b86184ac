/*
 * Drives DirectDrawDevice2D over the real SDL platform singleton with SDL's dummy video driver.
 * Covers mode listing, windowed and fullscreen opening, presenting, window placement, texture
 * format mapping, vsync pacing and recovery from a renderer reset. Each test builds its own device
 * on the shared SdlPlatform instance. Tests that switch vsync off switch it back on at their end,
 * so later tests see it on.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

#include "display/DirectDrawDevice2D.h"
#include "platform/sdl/SdlDisplay.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/sdl/SdlWindow.h"
#include "support/DeviceException.h"

// These run over the real SDL layer with SDL's dummy video driver (set by the test runner).

namespace {

// Fills an image with a pattern that depends on x, y and the seed, so each frame differs. The
// alpha byte is set; red is 7x plus the seed, green is 3y and blue is x xor y, each kept to one
// byte.
void drawFrame(Helper::Image* image, uint32_t seed)
{
    for (int y = 0; y < image->getHeight(); ++y) {
        // Rows are reached through getRow, so a pitch wider than the width is respected.
        uint32_t* row = image->getRow(y);
        for (int x = 0; x < image->getWidth(); ++x)
            row[x] = 0xFF000000u | ((x * 7 + seed) & 0xFF) << 16 | ((y * 3) & 0xFF) << 8 | ((x ^ y) & 0xFF);
    }
}

} // namespace

// The dummy display must list at least one mode, none at 8 bits; the first must be 32-bit
// ARGB8888.
TEST(SdlDevice, ListsModesOfTheDummyDisplay)
{
    DirectDrawDevice2D device(SdlPlatform::instance());
    const std::vector<DisplayMode>& modes = device.getDisplayModes();
    ASSERT_FALSE(modes.empty());
    for (const DisplayMode& mode : modes) {
        EXPECT_NE(mode.bitsPerPixel, 8);
        EXPECT_GT(mode.width, 0);
    }
    EXPECT_EQ(modes[0].format.format, FORMAT_ARGB8888);
    EXPECT_EQ(modes[0].format.greenMask, 0xFF00u);
}

TEST(SdlDevice, OpensWindowedPresentsFramesAndCloses)
{
    DirectDrawDevice2D device(SdlPlatform::instance());
    device.setConfigValue("width", "512");
    device.setConfigValue("height", "384");
    device.setConfigValue("title", "Quillmarsh");
    device.open();
    ASSERT_TRUE(device.isOpened());
    PixelFormat format;
    device.getPixelFormat(format);
    EXPECT_EQ(format.format, FORMAT_ARGB8888);
    Helper::Image* image = device.getImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getWidth(), 512);
    EXPECT_EQ(image->getHeight(), 384);
    // The pitch may exceed the width times four bytes, but must not fall short of it.
    EXPECT_GE(image->getPitch(), 512 * 4);
    for (uint32_t frame = 0; frame < 5; ++frame) {
        drawFrame(image, frame);
        device.present(true);
        Message message;
        while (device.getMessage(message, false)) {
        }
    }
    // What was drawn is still there when the surface is locked again.
    drawFrame(image, 9);
    device.present(true);
    const uint32_t* pixels = image->getPixels();
    // For x = 1, y = 0 and seed 9: red is (7 + 9) = 16, green is 0, and blue is 1 xor 0 = 1.
    EXPECT_EQ(pixels[1], 0xFF000000u | ((7 + 9) & 0xFF) << 16 | 1u);
    device.close();
    EXPECT_FALSE(device.isOpened());
}

// Picks the first listed 32-bit mode of at least 512x384, so the fullscreen request names a mode
// the display has.
TEST(SdlDevice, OpensFullscreenInAListedModeAndCloses)
{
    DirectDrawDevice2D device(SdlPlatform::instance());
    const DisplayMode* chosen = nullptr;
    for (const DisplayMode& mode : device.getDisplayModes())
        if (!chosen && mode.width >= 512 && mode.height >= 384 && mode.bitsPerPixel == 32)
            chosen = &mode;
    ASSERT_NE(chosen, nullptr);
    device.setConfigValue("width", std::to_string(chosen->width));
    device.setConfigValue("height", std::to_string(chosen->height));
    device.setConfigValue("bpp", "32");
    device.setConfigValue("fullscreen", "true");
    device.open();
    Helper::Image* image = device.getImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getWidth(), chosen->width);
    for (uint32_t frame = 0; frame < 3; ++frame) {
        drawFrame(image, frame);
        device.present(true);
    }
    device.close();

    // The same object opens again, windowed, after full screen.
    device.setConfigValue("fullscreen", "false");
    device.setConfigValue("width", "320");
    device.setConfigValue("height", "200");
    device.open();
    drawFrame(device.getImage(), 1);
    device.present(true);
}

// 123x45 is not a listed mode, so a fullscreen open throws and leaves the device closed.
TEST(SdlDevice, FullscreenModeThatDoesNotExistIsRefused)
{
    DirectDrawDevice2D device(SdlPlatform::instance());
    device.setConfigValue("width", "123");
    device.setConfigValue("height", "45");
    device.setConfigValue("fullscreen", "true");
    EXPECT_THROW(device.open(), Helper::DeviceException);
    EXPECT_FALSE(device.isOpened());
}

// The launcher device is destroyed before the second one opens; the final window count of one
// shows its window went with it.
TEST(SdlDevice, TwoDevicesOneAfterTheOther)
{
    {
        DirectDrawDevice2D launcher(SdlPlatform::instance());
        launcher.setConfigValue("width", "500");
        launcher.setConfigValue("height", "200");
        launcher.setConfigValue("caption", "false");
        launcher.open();
        drawFrame(launcher.getImage(), 0);
        launcher.present(true);
        // Centred on the dummy driver's 1024 x 768 screen, without a frame.
        auto* window = dynamic_cast<SdlWindow*>(launcher.getWindow().getHandle());
        ASSERT_NE(window, nullptr);
        int x = 0;
        int y = 0;
        SDL_GetWindowPosition(window->getSdlWindow(), &x, &y);
        // (1024 - 500) / 2 = 262 and (768 - 200) / 2 = 284; with caption false, no frame shifts
        // the position.
        EXPECT_EQ(x, 262);
        EXPECT_EQ(y, 284);
        EXPECT_NE(SDL_GetWindowFlags(window->getSdlWindow()) & SDL_WINDOW_BORDERLESS, 0u);
    }
    DirectDrawDevice2D presentation(SdlPlatform::instance());
    presentation.setConfigValue("width", "512");
    presentation.setConfigValue("height", "384");
    presentation.open();
    drawFrame(presentation.getImage(), 0);
    presentation.present(true);
    EXPECT_EQ(Window::getWindowCount(), 1);
}

// Maps native mode descriptions to SDL texture formats, and SDL display modes back to bit counts
// and masks; an 8-bit mode maps to the unknown format.
TEST(SdlDisplay, TextureFormatsFollowTheDisplayCodesClassification)
{
    // 0xAARRGGBB words with the alpha byte left out: the screen's own 32-bit layout.
    EXPECT_EQ(SdlDisplay::textureFormatFor(NativeDisplayMode{1, 1, 32, 0xFF0000, 0xFF00, 0xFF}),
              static_cast<Uint32>(SDL_PIXELFORMAT_RGB888));
    EXPECT_EQ(SdlDisplay::textureFormatFor(NativeDisplayMode{1, 1, 24, 0xFF0000, 0xFF00, 0xFF}),
              static_cast<Uint32>(SDL_PIXELFORMAT_BGR24));
    EXPECT_EQ(SdlDisplay::textureFormatFor(NativeDisplayMode{1, 1, 16, 0xF800, 0x7E0, 0x1F}),
              static_cast<Uint32>(SDL_PIXELFORMAT_RGB565));
    EXPECT_EQ(SdlDisplay::textureFormatFor(NativeDisplayMode{1, 1, 16, 0x7C00, 0x3E0, 0x1F}),
              static_cast<Uint32>(SDL_PIXELFORMAT_RGB555));
    EXPECT_EQ(SdlDisplay::textureFormatFor(NativeDisplayMode{1, 1, 8, 0, 0, 0}),
              static_cast<Uint32>(SDL_PIXELFORMAT_UNKNOWN));

    // RGB555 is described as 16 bits, not 15, with green mask 0x3E0.
    SDL_DisplayMode mode{SDL_PIXELFORMAT_RGB888, 640, 480, 60, nullptr};
    NativeDisplayMode described = SdlDisplay::describe(mode);
    EXPECT_EQ(described.bitsPerPixel, 32);
    EXPECT_EQ(described.redMask, 0xFF0000u);
    mode.format = SDL_PIXELFORMAT_RGB555;
    EXPECT_EQ(SdlDisplay::describe(mode).bitsPerPixel, 16);
    EXPECT_EQ(SdlDisplay::describe(mode).greenMask, 0x3E0u);
    mode.format = SDL_PIXELFORMAT_BGR24;
    EXPECT_EQ(SdlDisplay::describe(mode).bitsPerPixel, 24);
    EXPECT_EQ(SdlDisplay::describe(mode).redMask, 0xFF0000u);
    mode.format = SDL_PIXELFORMAT_INDEX8;
    EXPECT_EQ(SdlDisplay::describe(mode).bitsPerPixel, 8);
}

TEST(SdlDevice, PresentWaitsForTheRefreshUnlessVsyncIsOff)
{
    // With vsync a present takes a refresh period (the dummy display is 60 Hz, simulated);
    // without it, many frames pass in that time. Only the order of magnitude is checked.
    auto framesIn = [](std::chrono::milliseconds span) {
        DirectDrawDevice2D device(SdlPlatform::instance());
        device.setConfigValue("width", "64");
        device.setConfigValue("height", "64");
        device.open();
        int frames = 0;
        auto start = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - start < span) {
            device.getImage()->getPixels();
            device.present(true);
            ++frames;
        }
        return frames;
    };
    // At 60 Hz, 200 ms allows about 12 paced presents, under the limit of 30; unpaced presents
    // must exceed three times the paced count.
    int synced = framesIn(std::chrono::milliseconds(200));
    SdlPlatform::instance().setVsync(false);
    int free = framesIn(std::chrono::milliseconds(200));
    SdlPlatform::instance().setVsync(true);
    EXPECT_LE(synced, 30) << "vsync present is not paced";
    EXPECT_GT(free, synced * 3);
}

TEST(SdlDevice, RendererResetRunsTheLostSurfaceRecoveryAndPresentingGoesOn)
{
    // With vsync off, presents do not wait for the simulated refresh; it is turned back on at the
    // end.
    SdlPlatform::instance().setVsync(false);
    DirectDrawDevice2D device(SdlPlatform::instance());
    DisplayMode mode = device.getDisplayModes().front();
    device.setConfigValue("width", std::to_string(mode.width));
    device.setConfigValue("height", std::to_string(mode.height));
    device.setConfigValue("fullscreen", "true");
    device.open();
    auto* window = dynamic_cast<SdlWindow*>(device.getWindow().getHandle());
    ASSERT_NE(window, nullptr);
    // The dummy driver's renderer draws into the window's framebuffer, which can be read.
    auto shownPixel = [&] {
        SDL_Surface* screen = SDL_GetWindowSurface(window->getSdlWindow());
        // Only the low 24 bits are compared, so the top byte the renderer writes does not matter;
        // with no window surface a fallback value is returned that matches none of the colours
        // drawn.
        return screen ? *static_cast<const uint32_t*>(screen->pixels) & 0xFFFFFF : 0xDEADu;
    };

    auto drawAndPresent = [&](uint32_t colour) {
        Helper::Image* image = device.getImage();
        image->getPixels()[0] = colour;
        device.present(true);
    };
    drawAndPresent(0x123456);
    EXPECT_EQ(shownPixel(), 0x123456u);

    // The reset goes through SDL's own event queue, so the device meets it in its normal event
    // pump.
    SDL_Event reset{};
    reset.type = SDL_RENDER_DEVICE_RESET;
    SDL_PushEvent(&reset);
    drawAndPresent(0x654321); // shown; the pump at its end takes the reset
    drawAndPresent(0x777777); // dropped: the screen is cleared to black instead
    EXPECT_EQ(shownPixel(), 0u);
    drawAndPresent(0x0000FF);
    EXPECT_EQ(shownPixel(), 0x0000FFu);
    SdlPlatform::instance().setVsync(true);
}
