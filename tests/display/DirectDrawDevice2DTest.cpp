/*
 * Tests for DirectDrawDevice2D, run over an in-memory fake platform whose display and window
 * record every call and can be told to fail. FakeDevice sets the desktop mode and a mode list on
 * the fake display, then builds the device on that platform. Its helpers write configuration keys
 * and turn an exception from open into its message text. DirectDrawDevice2D::getOpenDeviceCount
 * and Window::getWindowCount are static counts shared by every test, so the checks of exact counts
 * only hold if each earlier fake has closed its device or been destroyed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "display/DirectDrawDevice2D.h"
#include "platform/fake/FakePlatform.h"
#include "platform/fake/FakeWindow.h"
#include "support/DeviceException.h"
#include "support/Image32.h"

namespace {

// A device over the in-memory platform; the desktop is 1024 x 768 of the given mode.
struct FakeDevice {
    // The desktop and the mode list are set before the device is built, so anything the device
    // reads from the platform, at construction or at open, sees them.
    explicit FakeDevice(NativeDisplayMode desktop = FakeDisplay::mode32(1024, 768))
    {
        platform.display.desktop = desktop;
        // There are five modes. 640 x 480 exists at 16 and 32 bits but not at 24, which makes the
        // fullscreen 24-bit request fail. The getDisplayModes size check counts these five.
        platform.display.modes = {FakeDisplay::mode565(640, 480), FakeDisplay::mode32(640, 480),
                                  FakeDisplay::mode32(512, 384), FakeDisplay::mode24(800, 600),
                                  FakeDisplay::mode555(320, 240)};
        device = std::make_unique<DirectDrawDevice2D>(platform);
    }

    // Every value goes in as a string, as the device's configuration stores it. bpp defaults to 32
    // to match the 32-bit desktop and modes.
    void configure(int width, int height, bool fullscreen, int bpp = 32)
    {
        device->setConfigValue("width", std::to_string(width));
        device->setConfigValue("height", std::to_string(height));
        device->setConfigValue("fullscreen", fullscreen ? "true" : "false");
        device->setConfigValue("bpp", std::to_string(bpp));
    }

    // Returns the message of a DeviceException thrown by open, or an empty string if open
    // succeeds. Exceptions of any other type pass through to the test.
    std::string openError()
    {
        try {
            device->open();
        } catch (const Helper::DeviceException& e) {
            return e.what();
        }
        return "";
    }

    // Dereferences the live window without checking it, so only call this once open has created a
    // window, even if open failed later.
    FakeWindow& window() { return *platform.liveWindow(); }

    FakePlatform platform;
    std::unique_ptr<DirectDrawDevice2D> device;
};

} // namespace

TEST(DirectDrawDevice2D, NewDeviceHoldsExactlyTheSixDefaults)
{
    FakeDevice fake;
    // The stale entry shows that getConfiguration replaces the whole map rather than merging into
    // it.
    Device2D::Configuration configuration{{"stale", "x"}};
    fake.device->getConfiguration(configuration);
    Device2D::Configuration expected{{"width", "640"},    {"height", "480"},       {"title", "DirectDraw Device2D"},
                                     {"caption", "true"}, {"fullscreen", "false"}, {"bpp", "32"}};
    EXPECT_EQ(configuration, expected);

    // reset restores the six defaults but keeps unknown keys, so "other" survives and the map
    // holds 6 + 1 = 7 entries.
    fake.device->setConfiguration({{"width", "100"}, {"other", "y"}});
    fake.device->reset();
    fake.device->getConfiguration(configuration);
    EXPECT_EQ(configuration.size(), 7u);
    EXPECT_EQ(configuration["width"], "640");
    EXPECT_EQ(configuration["other"], "y");
}

TEST(DirectDrawDevice2D, OpenReadsIntegersTheAtoiWayAndAddsMissingKeys)
{
    struct Case {
        const char* width;
        int expected;
    };
    // Parsing stops at the first non-digit, skips leading spaces, accepts a sign and clamps
    // overflow. So "12px" gives 12, "-0" gives 0, and 99999999999 gives INT_MAX.
    const Case cases[] = {{"12px", 12}, {"  +300", 300}, {"-0", 0}, {"99999999999", 2147483647}, {"640", 640}};
    for (const Case& c : cases) {
        FakeDevice fake;
        fake.device->setConfigValue("width", c.width);
        // Sizes no surface can have fail at the surface, after the window took them.
        std::string error = fake.openError();
        // Only widths from 1 to 16383 get a secondary surface. Here the 0 and INT_MAX cases fail,
        // yet the width is still recorded on both the device and the window.
        EXPECT_EQ(error, c.expected > 0 && c.expected < 16384 ? "" : "Could not create DirectDraw secondary surface!");
        EXPECT_EQ(fake.device->getWidth(), c.expected) << c.width;
        EXPECT_EQ(fake.window().width, c.expected) << c.width;
    }
    FakeDevice fake;
    // setConfiguration replaces everything, so open fills the four missing keys with empty values,
    // not with the defaults. An empty bpp then reads as 0 bits and the title as empty.
    fake.device->setConfiguration({{"width", "64"}, {"height", "32"}});
    fake.device->open();
    Device2D::Configuration configuration;
    fake.device->getConfiguration(configuration);
    EXPECT_EQ(configuration.size(), 6u);
    EXPECT_EQ(configuration["bpp"], "");
    EXPECT_EQ(fake.device->getBitsPerPixel(), 0);
    EXPECT_EQ(fake.window().title, "");
}

TEST(DirectDrawDevice2D, WidthThatIsNotANumberGivesAZeroWideWindowAndNoSurface)
{
    FakeDevice fake;
    // "abc" has no leading digits, so the width reads as 0 and no surface can be made for it.
    fake.device->setConfigValue("width", "abc");
    EXPECT_EQ(fake.openError(), "Could not create DirectDraw secondary surface!");
    EXPECT_EQ(fake.device->getWidth(), 0);
    EXPECT_EQ(fake.window().width, 0);
    EXPECT_FALSE(fake.device->isOpened());
}

TEST(DirectDrawDevice2D, CaptionAndFullscreenFlagsTakeOnlyExactTrueOrFalse)
{
    struct Case {
        const char* value;
        bool expected;
    };
    // On a fresh device anything other than the exact "false" leaves the caption on, including
    // "TRUE", "yes" and the empty string.
    const Case cases[] = {{"TRUE", true}, {"yes", true}, {"", true}, {"false", false}, {"true", true}};
    for (const Case& c : cases) {
        FakeDevice fake;
        fake.device->setConfigValue("caption", c.value);
        fake.device->open();
        EXPECT_EQ(fake.window().caption, c.expected) << c.value;
    }
    // An unrecognised value keeps what the last valid one set.
    FakeDevice fake;
    // "False" differs from "false" only in case, so it is not recognised, and the false set before
    // the close carries over to the second open.
    fake.device->setConfigValue("caption", "false");
    fake.device->open();
    fake.device->close();
    fake.device->setConfigValue("caption", "False");
    fake.device->open();
    EXPECT_FALSE(fake.window().caption);
}

// The window is created hidden at (64, 64) and then centred on the 1024 x 768 desktop: (1024 -
// 500) / 2 = 262 and (768 - 200) / 2 = 284. The title keeps its format specifiers as literal text.
TEST(DirectDrawDevice2D, OpenCreatesAHiddenWindowAtTheRuleThenCentresAndShowsIt)
{
    FakeDevice fake;
    fake.device->setConfigValue("title", "Quill %s %n");
    fake.device->setConfigValue("caption", "false");
    fake.configure(500, 200, false);
    fake.device->open();
    FakeWindow& window = fake.window();
    EXPECT_EQ(window.createdX, 64);
    EXPECT_EQ(window.createdY, 64);
    EXPECT_EQ(window.x, 262);
    EXPECT_EQ(window.y, 284);
    EXPECT_TRUE(window.visible);
    EXPECT_EQ(window.title, "Quill %s %n");
    // In windowed mode the surface is tied to the window and no display mode is set.
    EXPECT_EQ(fake.platform.display.surfaceWindow, &window);
    EXPECT_FALSE(fake.platform.display.request.fullscreen);
    EXPECT_FALSE(fake.platform.display.modeSet);
    EXPECT_EQ(DirectDrawDevice2D::getOpenDeviceCount(), 1);
}

// A second open ignores the new configuration: the width stays 320, there is still one window and
// the device does not go fullscreen.
TEST(DirectDrawDevice2D, OpenOnAnOpenDeviceChangesNothing)
{
    FakeDevice fake;
    fake.configure(320, 200, false);
    fake.device->open();
    FakeWindow* window = &fake.window();
    fake.configure(640, 480, true);
    fake.device->open();
    EXPECT_EQ(fake.device->getWidth(), 320);
    EXPECT_EQ(fake.platform.liveWindow(), window);
    EXPECT_EQ(fake.platform.windowsCreated, 1);
    EXPECT_FALSE(fake.platform.display.request.fullscreen);
    EXPECT_EQ(DirectDrawDevice2D::getOpenDeviceCount(), 1);
}

// A message posted before open is gone afterwards, because open empties the queue.
TEST(DirectDrawDevice2D, OpenDiscardsMessagesLeftInTheQueue)
{
    FakeDevice fake;
    fake.device->postMessage(MSG_KEY_DOWN, 27, 0, 0, 0);
    fake.device->open();
    Message out;
    EXPECT_FALSE(fake.device->getMessage(out, false));
}

// Fullscreen sets the mode on the live window at the configured 32 bits and hides the pointer.
// Close undoes each of these steps and brings the open count back to zero.
TEST(DirectDrawDevice2D, FullscreenSetsTheModeHidesThePointerAndRestoresTheDesktopOnClose)
{
    FakeDevice fake;
    fake.configure(640, 480, true);
    fake.device->open();
    EXPECT_TRUE(fake.platform.display.request.fullscreen);
    EXPECT_TRUE(fake.platform.display.modeSet);
    EXPECT_EQ(fake.platform.display.modeWindow, fake.platform.liveWindow());
    EXPECT_EQ(fake.platform.display.current.bitsPerPixel, 32);
    EXPECT_TRUE(fake.platform.cursorHidden);
    Helper::Image* image = fake.device->getImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getWidth(), 640);
    fake.device->close();
    EXPECT_FALSE(fake.platform.display.modeSet);
    EXPECT_EQ(fake.platform.display.surfaceWindow, nullptr);
    EXPECT_FALSE(fake.platform.display.surfacesExist);
    EXPECT_EQ(fake.platform.liveWindow(), nullptr);
    EXPECT_EQ(DirectDrawDevice2D::getOpenDeviceCount(), 0);
}

// 640 x 480 at 24 bits is not in the mode list, and the message names the requested width, height
// and bpp. Destroying the device afterwards leaves no window behind.
TEST(DirectDrawDevice2D, FullscreenModeNotInTheListThrowsAndLeavesTheDeviceClosed)
{
    FakeDevice fake;
    fake.configure(640, 480, true, 24);
    EXPECT_EQ(fake.openError(), "DirectDrawDevice2D::Unsupported displaymode(640,480,24)");
    EXPECT_FALSE(fake.device->isOpened());
    EXPECT_FALSE(fake.platform.display.modeSet);
    EXPECT_EQ(DirectDrawDevice2D::getOpenDeviceCount(), 0);
    fake.device.reset();
    EXPECT_FALSE(fake.platform.display.modeSet);
    EXPECT_EQ(Window::getWindowCount(), 0);
}

TEST(DirectDrawDevice2D, SurfaceFailuresThrowTheirMessagesAndLeaveTheDeviceClosed)
{
    struct Case {
        // A pointer to a bool member of FakeDisplay, so one loop can switch on any failure flag.
        bool FakeDisplay::*knob;
        bool fullscreen;
        const char* message;
    };
    const Case cases[] = {
        {&FakeDisplay::failOutput, true, "Could not create DirectDraw fullscreen primary surface!"},
        {&FakeDisplay::failFrame, true, "Could not receive attached surface!"},
        {&FakeDisplay::failOutput, false, "Could not create DirectDraw windowed primary surface!"},
        {&FakeDisplay::failFrame, false, "Could not create DirectDraw secondary surface!"},
        {&FakeDisplay::failSetMode, true, "Unsupported displaymode(640,480,32)!"},
    };
    for (const Case& c : cases) {
        FakeDevice fake;
        fake.platform.display.*c.knob = true;
        fake.configure(640, 480, c.fullscreen);
        EXPECT_EQ(fake.openError(), c.message);
        EXPECT_FALSE(fake.device->isOpened());
        EXPECT_EQ(DirectDrawDevice2D::getOpenDeviceCount(), 0);
        // Destroying the device still gives the desktop its mode back.
        fake.device.reset();
        // Checked after destruction, because setting the mode can succeed before a later surface
        // step fails.
        EXPECT_FALSE(fake.platform.display.modeSet);
    }
}

// The desktop's bit count and masks choose the pixel format. Only the 32-bit desktop lets the
// image point straight into the surface. Every other format draws into a separate 32-bit image
// that present converts.
TEST(DirectDrawDevice2D, DisplayBitCountDecidesTheFormatAndTheImage)
{
    struct Case {
        NativeDisplayMode desktop;
        PixelFormatCode format;
        bool drawsIntoSurface;
    };
    const Case cases[] = {
        {FakeDisplay::mode32(1024, 768), FORMAT_ARGB8888, true},
        {FakeDisplay::mode24(1024, 768), FORMAT_RGB888, false},
        {FakeDisplay::mode565(1024, 768), FORMAT_RGB565, false},
        {FakeDisplay::mode555(1024, 768), FORMAT_RGB555, false},
        {NativeDisplayMode{1024, 768, 16, 0x7C00, 0x03FF, 0x1F}, FORMAT_RGB555, false},
        {NativeDisplayMode{1024, 768, 16, 0xF000, 0x0FC0, 0x3F}, FORMAT_RGB565, false},
    };
    for (const Case& c : cases) {
        FakeDevice fake(c.desktop);
        fake.configure(300, 200, false);
        fake.device->open();
        PixelFormat format;
        fake.device->getPixelFormat(format);
        EXPECT_EQ(format, PixelFormat::fromCode(c.format));
        Helper::Image* image = fake.device->getImage();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->getWidth(), 300);
        EXPECT_EQ(image->getHeight(), 200);
        EXPECT_EQ(*image->getRect(), (Helper::Rect{0, 0, 300, 200}));
        if (c.drawsIntoSurface) {
            EXPECT_EQ(dynamic_cast<Helper::Image32*>(image), nullptr);
            // An image drawn straight into the surface uses the surface's pitch, including the
            // fake's row padding, and its pixels are the first buffer.
            EXPECT_EQ(image->getPitch(), 300 * 4 + fake.platform.display.backPadding);
            EXPECT_EQ(reinterpret_cast<uint8_t*>(image->getPixels()), fake.platform.display.buffers[0].data());
        } else {
            EXPECT_NE(dynamic_cast<Helper::Image32*>(image), nullptr);
            // A separate image has a tight pitch of width x 4 bytes.
            EXPECT_EQ(image->getPitch(), 300 * 4);
        }
    }
}

TEST(DirectDrawDevice2D, PixelFormatRecordsAreComplete)
{
    PixelFormat f565 = PixelFormat::fromCode(FORMAT_RGB565);
    EXPECT_EQ(f565.greenMax, 63);
    EXPECT_EQ(f565.redShift, 11);
    EXPECT_EQ(f565.bitsPerPixel, 16);
    PixelFormat f555 = PixelFormat::fromCode(FORMAT_RGB555);
    EXPECT_EQ(f555.redMask, 0x7C00u);
    EXPECT_EQ(f555.greenMax, 31);
    PixelFormat f888 = PixelFormat::fromCode(FORMAT_RGB888);
    EXPECT_EQ(f888.alphaMax, 0);
    EXPECT_EQ(f888.bitsPerPixel, 24);
    PixelFormat f8888 = PixelFormat::fromCode(FORMAT_ARGB8888);
    EXPECT_EQ(f8888.alphaMask, 0xFF000000u);
    EXPECT_EQ(f8888.alphaShift, 24);
    EXPECT_EQ(f8888.alphaMax, 255);
    // An unsupported code yields a default-constructed PixelFormat.
    EXPECT_EQ(PixelFormat::fromCode(FORMAT_UNSUPPORTED), PixelFormat());
}

TEST(DirectDrawDevice2D, UnsupportedDisplayBitCountThrowsWithTheConfiguredBppAfterCountingAsOpen)
{
    // A first open on a 16-bit desktop, then the desktop goes to 8 bits.
    FakeDevice fake(FakeDisplay::mode565(1024, 768));
    // Opening once on a 16-bit desktop first, before the desktop drops to 8 bits, is the sequence
    // this test depends on.
    fake.device->open();
    fake.device->close();
    fake.platform.display.desktop = FakeDisplay::mode8(1024, 768);
    // bpp 17 differs from the desktop's 8, which shows that the message quotes the configured
    // value.
    fake.configure(320, 200, false, 17);
    EXPECT_EQ(fake.openError(), "DirectDrawDevice2D::Unsupported bitformat[17]!!");
    // This failure comes after the device already counts as open, so it stays open and present
    // then fails at conversion. Close still frees the surfaces.
    EXPECT_TRUE(fake.device->isOpened());
    EXPECT_EQ(DirectDrawDevice2D::getOpenDeviceCount(), 1);
    try {
        fake.device->present(true);
        ADD_FAILURE() << "no exception";
    } catch (const Helper::DeviceException& e) {
        EXPECT_STREQ(e.what(), "Attempt to convert to unsupported bitformat!");
    }
    fake.device->close();
    EXPECT_EQ(DirectDrawDevice2D::getOpenDeviceCount(), 0);
    EXPECT_FALSE(fake.platform.display.surfacesExist);
}

TEST(DirectDrawDevice2D, ConversionsDropLowBitsAndAlpha)
{
    struct Case {
        uint32_t argb;
        uint16_t rgb565;
        uint16_t rgb555;
    };
    // 565 keeps the top 5, 6 and 5 bits of red, green and blue, and 555 keeps the top 5 of each.
    // Alpha is dropped. For 0x00123456: red 0x12 >> 3 = 2, green 0x34 >> 2 = 13, blue 0x56 >> 3 =
    // 10, giving 2 << 11 | 13 << 5 | 10 = 0x11AA.
    const Case cases[] = {
        {0x00FFFFFF, 0xFFFF, 0x7FFF}, {0x00123456, 0x11AA, 0x08CA}, {0xFF808080, 0x8410, 0x4210},
        {0x0000FF00, 0x07E0, 0x03E0}, {0xFF000000, 0x0000, 0x0000}, {0x00070307, 0x0000, 0x0000},
        {0x00F80000, 0xF800, 0x7C00}, {0x000000F8, 0x001F, 0x001F}, {0x00000400, 0x0020, 0x0000},
    };
    for (const Case& c : cases) {
        uint8_t out[2];
        // One pixel, one row, and a destination pitch of 2 bytes. The result is read back
        // little-endian, with the low byte first.
        DirectDrawDevice2D::convertToRGB565(&c.argb, 1, 1, out, 2);
        EXPECT_EQ(out[0] | (out[1] << 8), c.rgb565) << std::hex << c.argb;
        DirectDrawDevice2D::convertToRGB555(&c.argb, 1, 1, out, 2);
        EXPECT_EQ(out[0] | (out[1] << 8), c.rgb555) << std::hex << c.argb;
    }
}

TEST(DirectDrawDevice2D, ConversionsWriteOnlyTheirPixelsOfEachRow)
{
    // The source is 3 pixels wide and 2 rows high. Each destination row is wider than the pixels
    // need, and the 0xCD fill shows which bytes are written.
    const uint32_t source[6] = {0x00112233, 0x80445566, 0xFF778899, 0x00AABBCC, 0x00DDEEFF, 0x00010203};
    uint8_t row888[2][12];
    std::memset(row888, 0xCD, sizeof row888);
    DirectDrawDevice2D::convertToRGB888(source, 3, 2, &row888[0][0], 12);
    // 888 writes the bytes in blue, green, red order and leaves the last 3 bytes of each 12-byte
    // row untouched.
    const uint8_t expected888[2][12] = {
        {0x33, 0x22, 0x11, 0x66, 0x55, 0x44, 0x99, 0x88, 0x77, 0xCD, 0xCD, 0xCD},
        {0xCC, 0xBB, 0xAA, 0xFF, 0xEE, 0xDD, 0x03, 0x02, 0x01, 0xCD, 0xCD, 0xCD},
    };
    EXPECT_EQ(std::memcmp(row888, expected888, sizeof row888), 0);

    uint8_t row565[2][8];
    std::memset(row565, 0xCD, sizeof row565);
    DirectDrawDevice2D::convertToRGB565(source, 3, 2, &row565[0][0], 8);
    EXPECT_EQ(row565[0][6], 0xCD);
    EXPECT_EQ(row565[0][7], 0xCD);
    // For 0xAABBCC: red 0xAA >> 3 = 21, green 0xBB >> 2 = 46, blue 0xCC >> 3 = 25, and 21 << 11 |
    // 46 << 5 | 25 = 0xADD9.
    EXPECT_EQ(row565[1][0] | (row565[1][1] << 8), 0xADD9); // 0xAABBCC
    EXPECT_EQ(row565[1][6], 0xCD);
}

TEST(DirectDrawDevice2D, PresentShowsTheConvertedFrameThroughTheSurfacePitch)
{
    struct Case {
        NativeDisplayMode desktop;
        int bytes;
    };
    const Case cases[] = {{FakeDisplay::mode565(1024, 768), 2},
                          {FakeDisplay::mode555(1024, 768), 2},
                          {FakeDisplay::mode24(1024, 768), 3},
                          {FakeDisplay::mode32(1024, 768), 4}};
    for (const Case& c : cases) {
        FakeDevice fake(c.desktop);
        fake.configure(7, 3, false);
        fake.device->open();
        Helper::Image* image = fake.device->getImage();
        uint32_t expectedWords[3][7];
        for (int y = 0; y < 3; ++y) {
            uint32_t* row = image->getRow(y);
            for (int x = 0; x < 7; ++x)
                row[x] = expectedWords[y][x] = 0x01000000u * (x + 1) + 0x00251379u * (y * 7 + x + 1);
        }
        fake.device->present(true);
        const FakeDisplay& display = fake.platform.display;
        ASSERT_EQ(display.blits, 1);
        EXPECT_FALSE(display.locked);
        // Rows are shown at the back surface's pitch, which is the converted row plus the fake's
        // padding.
        ASSERT_EQ(display.shownPitch, 7 * c.bytes + display.backPadding);
        for (int y = 0; y < 3; ++y) {
            const uint8_t* row = display.shown.data() + y * display.shownPitch;
            uint8_t expected[7 * 4];
            // The desktop's green mask picks between 565 and 555 for the 2-byte cases.
            if (c.bytes == 2 && fake.platform.display.desktop.greenMask == 0x07E0)
                DirectDrawDevice2D::convertToRGB565(expectedWords[y], 7, 1, expected, 14);
            else if (c.bytes == 2)
                DirectDrawDevice2D::convertToRGB555(expectedWords[y], 7, 1, expected, 14);
            else if (c.bytes == 3)
                DirectDrawDevice2D::convertToRGB888(expectedWords[y], 7, 1, expected, 21);
            else
                std::memcpy(expected, expectedWords[y], 28);
            EXPECT_EQ(std::memcmp(row, expected, 7 * c.bytes), 0) << "row " << y << " bytes " << c.bytes;
            // The first byte past each row's pixels must still read 0xCD, so the conversion writes
            // only 7 x bytes per row.
            EXPECT_EQ(row[7 * c.bytes], 0xCD) << "padding written, row " << y;
        }
    }
}

TEST(DirectDrawDevice2D, PresentWithoutForceShowsOnlyAfterARepaintRequestButAlwaysPumps)
{
    FakeDevice fake(FakeDisplay::mode565(1024, 768));
    fake.configure(16, 16, false);
    fake.device->open();
    FakeWindow& window = fake.window();
    // The key press produces both a key down and a char, and present(false) handles the key down
    // without locking or blitting.
    window.pressKey(Key::ESCAPE);
    fake.device->present(false);
    EXPECT_EQ(fake.platform.display.blits, 0);
    EXPECT_EQ(fake.platform.display.locks, 0);
    Message out;
    ASSERT_TRUE(fake.device->getMessage(out, false));
    EXPECT_EQ(out.type, MSG_KEY_DOWN);

    window.inject(InputEventType::EXPOSED);
    fake.device->present(false); // the char
    fake.device->present(false); // the paint request
    EXPECT_EQ(fake.platform.display.blits, 0);
    // The exposed event becomes a repaint request, and that request blits on the present after it
    // is handled, once only. present(true) blits regardless.
    fake.device->present(false);
    EXPECT_EQ(fake.platform.display.blits, 1);
    fake.device->present(false);
    EXPECT_EQ(fake.platform.display.blits, 1);
    fake.device->present(true);
    EXPECT_EQ(fake.platform.display.blits, 2);
}

TEST(DirectDrawDevice2D, EscapeGivesKeyDownThenCharAfterTheNextPresentAndAKeyboardActivationNothing)
{
    FakeDevice fake;
    fake.device->open();
    FakeWindow& window = fake.window();
    window.cursorX = 30;
    window.cursorY = 40;
    window.pressKey(Key::ESCAPE);
    // Brought forward by the keyboard and shown again: nothing for the queue.
    window.inject(InputEventType::ACTIVATED);
    window.inject(InputEventType::EXPOSED);
    window.inject(InputEventType::BUTTON_DOWN);
    window.inject(InputEventType::BUTTON_UP);
    window.inject(InputEventType::CLOSE_REQUESTED);

    // Each row is a type, a param and an extra, one row per present. A type of -1 means that
    // present leaves no message.
    const int32_t expected[][3] = {{MSG_KEY_DOWN, 27, 0},   {MSG_CHAR, 27, 1},     {-1, 0, 0},       {-1, 0, 0},
                                   {MSG_BUTTON_DOWN, 0, 0}, {MSG_BUTTON_UP, 0, 0}, {MSG_CLOSE, 0, 0}};
    Message out;
    EXPECT_FALSE(fake.device->getMessage(out, false));
    for (const auto& e : expected) {
        fake.device->present(true);
        bool got = fake.device->getMessage(out, false);
        ASSERT_EQ(got, e[0] >= 0);
        if (!got)
            continue;
        EXPECT_EQ(out.type, e[0]);
        EXPECT_EQ(out.param, e[1]);
        EXPECT_EQ(out.extra, e[2]);
        // Every message carries the window's cursor position at the time it was pumped.
        EXPECT_EQ(out.x, 30);
        EXPECT_EQ(out.y, 40);
        EXPECT_FALSE(fake.device->getMessage(out, false));
    }
    // The close request leaves the window to its owner.
    EXPECT_EQ(fake.platform.liveWindow(), &window);
    EXPECT_TRUE(fake.device->isOpened());
}

TEST(DirectDrawDevice2D, FullscreenPitchAlternatesAfterEachSuccessfulFlipOnly)
{
    FakeDevice fake;
    fake.configure(640, 480, true);
    fake.device->open();
    FakeDisplay& display = fake.platform.display;
    // The two pitches differ by the fake's padding, so the image's pitch shows which buffer it
    // currently points into.
    const int backPitch = 640 * 4 + display.backPadding;
    const int primaryPitch = 640 * 4 + display.primaryPadding;
    Helper::Image* image = fake.device->getImage();
    EXPECT_EQ(image->getPitch(), backPitch);
    fake.device->present(true);
    EXPECT_EQ(image->getPitch(), primaryPitch);
    display.failPresent = true;
    // A failed present leaves the buffers and the pitch as they were, and only successful flips
    // are counted.
    fake.device->present(true);
    EXPECT_EQ(image->getPitch(), primaryPitch);
    display.failPresent = false;
    fake.device->present(true);
    EXPECT_EQ(image->getPitch(), backPitch);
    EXPECT_EQ(display.flips, 2);
}

TEST(DirectDrawDevice2D, FrameIsDrawnIntoTheBufferThatIsShownNext)
{
    FakeDevice fake;
    fake.configure(640, 480, true);
    fake.device->open();
    Helper::Image* image = fake.device->getImage();
    for (uint32_t frame = 1; frame <= 3; ++frame) {
        // The last pixel gets a new value each frame. It must be visible right after present,
        // which shows that the image always points at the buffer flipped in next.
        image->getRow(479)[639] = frame;
        fake.device->present(true);
        const FakeDisplay& display = fake.platform.display;
        uint32_t shownPixel;
        std::memcpy(&shownPixel, display.shown.data() + 479 * display.shownPitch + 639 * 4, 4);
        EXPECT_EQ(shownPixel, frame);
    }
}

TEST(DirectDrawDevice2D, LostPrimaryIsRestoredClearedAndTheFrameDropped)
{
    FakeDevice fake;
    fake.configure(640, 480, true);
    fake.device->open();
    FakeDisplay& display = fake.platform.display;
    Helper::Image* image = fake.device->getImage();
    std::memset(image->getPixels(), 0x77, 4);
    display.surfacesLost = true;
    // With the surfaces lost, present restores them, clears what is shown, skips the flip and
    // drops this frame. The image goes back to the back buffer's pitch.
    fake.device->present(true);
    EXPECT_EQ(display.recovers, 1);
    EXPECT_EQ(display.flips, 0);
    EXPECT_EQ(display.shown[0], 0);
    EXPECT_EQ(image->getPitch(), 640 * 4 + display.backPadding);

    // The next frame flips normally and shows what was just drawn.
    std::memset(image->getPixels(), 0x55, 4);
    fake.device->present(true);
    EXPECT_EQ(display.flips, 1);
    EXPECT_EQ(display.shown[0], 0x55);
}

TEST(DirectDrawDevice2D, FailedLockThrows)
{
    FakeDevice fake;
    fake.device->open();
    fake.platform.display.failLock = true;
    try {
        // On a 32-bit desktop the lock happens when getPixels is called, so a lock failure
        // surfaces there.
        fake.device->getImage()->getPixels();
        ADD_FAILURE() << "no exception";
    } catch (const Helper::DeviceException& e) {
        EXPECT_STREQ(e.what(), "Could not lock Direct Draw Surface!");
    }
    FakeDevice converted(FakeDisplay::mode565(1024, 768));
    converted.device->open();
    converted.platform.display.failLock = true;
    // On a converted format the lock happens inside present, so that is where the lock failure
    // throws.
    EXPECT_THROW(converted.device->present(true), Helper::DeviceException);
}

TEST(DirectDrawImage, FlipWhileLockedShowsNothingAndStaysLocked)
{
    FakeDevice fake;
    fake.configure(640, 480, true);
    fake.device->open();
    auto* surface = dynamic_cast<DirectDrawImage*>(fake.device->getImage());
    ASSERT_NE(surface, nullptr);
    surface->getPixels();
    // A flip while the surface is locked shows nothing and keeps the lock. The flip only goes
    // through after unlock.
    surface->flip();
    EXPECT_TRUE(surface->isLocked());
    EXPECT_TRUE(fake.platform.display.locked);
    EXPECT_EQ(fake.platform.display.flips, 0);
    surface->unlock();
    surface->flip();
    EXPECT_EQ(fake.platform.display.flips, 1);
}

TEST(DirectDrawImage, ResizeOnCreatedSurfacesDoesNothingAndReleaseUninitializes)
{
    FakeDevice fake;
    fake.configure(320, 200, false);
    fake.device->open();
    auto* surface = dynamic_cast<DirectDrawImage*>(fake.device->getImage());
    ASSERT_NE(surface, nullptr);
    // resize has no effect on a surface that already exists.
    surface->resize(100, 100);
    EXPECT_EQ(surface->getWidth(), 320);
    surface->getPixels();
    // release clears the created, initialized and locked states and unlocks the fake. getPixels
    // then gives null.
    surface->release();
    EXPECT_FALSE(surface->isCreated());
    EXPECT_FALSE(surface->isInitialized());
    EXPECT_FALSE(surface->isLocked());
    EXPECT_FALSE(fake.platform.display.locked);
    EXPECT_EQ(surface->getPixels(), nullptr);
}

TEST(DirectDrawDevice2D, ReopeningKeepsTheModeListAndTheConfiguration)
{
    FakeDevice fake(FakeDisplay::mode565(1024, 768));
    fake.configure(320, 200, false);
    fake.device->open();
    fake.device->close();
    EXPECT_EQ(fake.device->getImage(), nullptr);
    // A second close, and present on a closed device, are both no-ops.
    fake.device->close();
    // Presenting a closed device shows nothing and does not fail.
    EXPECT_NO_THROW(fake.device->present(true));
    EXPECT_EQ(fake.platform.display.blits, 0);
    fake.device->setConfigValue("height", "100");
    fake.device->open();
    Helper::Image* image = fake.device->getImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getHeight(), 100);
    // The mode list is fetched only once, across both opens, and the configuration set before the
    // first open is kept.
    EXPECT_EQ(fake.platform.display.listings, 1);
    EXPECT_EQ(fake.device->getDisplayModes().size(), 5u);
    Device2D::Configuration configuration;
    fake.device->getConfiguration(configuration);
    EXPECT_EQ(configuration["width"], "320");
}

TEST(DirectDrawDevice2D, DestroyingAClosedDeviceLeavesNoWindowAndNoClass)
{
    FakePlatform platform;
    {
        DirectDrawDevice2D device(platform);
        device.open();
        EXPECT_EQ(Window::getWindowCount(), 1);
        device.close();
        // Close destroys the window. Destroying the device also unregisters the window class and
        // stops the fake display.
        EXPECT_EQ(Window::getWindowCount(), 0);
    }
    EXPECT_EQ(Window::getWindowCount(), 0);
    EXPECT_FALSE(Window::isClassRegistered());
    EXPECT_FALSE(platform.display.started);
}

TEST(DirectDrawDevice2D, CursorIsTheWindowsInClientCoordinates)
{
    FakeDevice fake;
    Device2D& base = *fake.device;
    // Before open the cursor reads as (0, 0).
    EXPECT_EQ(base.getCursorPosition(), Point(0, 0));
    fake.device->open();
    fake.window().cursorX = -5;
    fake.window().cursorY = 600;
    // After open the window's coordinates are returned unclamped, even outside the client area,
    // and setCursorPosition writes them back to the window.
    EXPECT_EQ(base.getCursorPosition(), Point(-5, 600));
    base.setCursorPosition(Point(10, 20));
    EXPECT_EQ(fake.window().cursorX, 10);
    EXPECT_EQ(fake.window().cursorY, 20);
}
