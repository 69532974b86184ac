#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "display/DirectDraw.h"
#include "display/DirectDrawDevice2D.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/sdl/SdlWindow.h"
#include "support/Blob.h"
#include "support/Image32.h"
#include "support/PngWriter.h"
#include "tests/common/RunProgram.h"
#include "tests/common/XvfbServer.h"
#include "tests/display/XProbe.h"

// End to end on a real X server: Xvfb with a 16-bit or a 24-bit screen, the device over SDL's
// X11 driver, and the screen read back with xwd.

namespace {

// The root window as xwd writes it.
struct ScreenDump {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bitsPerPixel = 0;
    uint32_t bytesPerLine = 0;
    uint32_t byteOrder = 0;
    uint32_t redMask = 0;
    uint32_t greenMask = 0;
    uint32_t blueMask = 0;
    std::vector<uint8_t> data;
    size_t pixelsStart = 0;

    uint32_t pixel(int x, int y) const
    {
        size_t at = pixelsStart + static_cast<size_t>(y) * bytesPerLine + static_cast<size_t>(x) * (bitsPerPixel / 8);
        uint32_t value = 0;
        for (uint32_t i = 0; i < bitsPerPixel / 8; ++i) {
            uint32_t byte = data[at + i];
            value |= byteOrder == 0 ? byte << (8 * i) : byte << (8 * (bitsPerPixel / 8 - 1 - i));
        }
        return value;
    }
};

// The root window, or one window alone when its id is given: xwd then writes that window's
// own pixels, where a root dump would re-encode windows whose visual differs from the root's.
bool dumpScreen(const std::string& display, unsigned long window, const std::string& path, ScreenDump& dump)
{
    std::vector<std::string> args = {"xwd", "-silent", "-display", display, "-out", path};
    if (window) {
        args.push_back("-id");
        args.push_back(std::to_string(window));
    } else {
        args.push_back("-root");
    }
    if (!runProgram(args))
        return false;
    std::ifstream file(path, std::ios::binary);
    dump.data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    if (dump.data.size() < 100)
        return false;
    auto field = [&](int index) {
        const uint8_t* p = dump.data.data() + index * 4;
        return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
    };
    uint32_t headerSize = field(0);
    dump.width = field(4);
    dump.height = field(5);
    dump.byteOrder = field(7);
    dump.bitsPerPixel = field(11);
    dump.bytesPerLine = field(12);
    dump.redMask = field(14);
    dump.greenMask = field(15);
    dump.blueMask = field(16);
    uint32_t colours = field(19);
    dump.pixelsStart = headerSize + static_cast<size_t>(colours) * 12;
    return dump.data.size() >= dump.pixelsStart + static_cast<size_t>(dump.bytesPerLine) * dump.height;
}

struct Masks {
    uint32_t redMask;
    uint32_t greenMask;
    uint32_t blueMask;
};

// A pixel in the layout of `to`, from one in the layout of `from`: each channel keeps its top
// bits. A screen that shows 5-bit channels through 8-bit ones gives the 5-bit values back
// however it widened them.
uint32_t narrowed(uint32_t pixel, const Masks& from, const Masks& to)
{
    auto channel = [pixel](uint32_t fromMask, uint32_t toMask) {
        if (fromMask == 0 || toMask == 0)
            return 0u;
        int fromShift = __builtin_ctz(fromMask);
        int fromBits = 32 - __builtin_clz(fromMask >> fromShift);
        int toShift = __builtin_ctz(toMask);
        int toBits = 32 - __builtin_clz(toMask >> toShift);
        uint32_t value = (pixel & fromMask) >> fromShift;
        value = fromBits >= toBits ? value >> (fromBits - toBits) : value << (toBits - fromBits);
        return value << toShift;
    };
    return channel(from.redMask, to.redMask) | channel(from.greenMask, to.greenMask) |
           channel(from.blueMask, to.blueMask);
}

// A pixel as 0xFFRRGGBB with each channel widened to eight bits by repeating its top bits.
uint32_t viewable(uint32_t pixel, const Masks& layout)
{
    auto channel = [pixel](uint32_t mask) {
        if (mask == 0)
            return 0u;
        int shift = __builtin_ctz(mask);
        uint32_t bits = 32 - __builtin_clz(mask >> shift);
        uint32_t value = (pixel & mask) >> shift;
        return bits >= 8 ? value >> (bits - 8)
                         : (value << (8 - bits)) | (value >> (2 * bits - 8 > 0 ? 2 * bits - 8 : 0));
    };
    return 0xFF000000u | channel(layout.redMask) << 16 | channel(layout.greenMask) << 8 | channel(layout.blueMask);
}

void writePicture(const Helper::Image32& image, const std::string& path)
{
    Helper::Blob png = Helper::writePng(image, false);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.getBytes()), png.getSize());
}

uint32_t framePixel(int x, int y)
{
    uint32_t r = x & 0xFF;
    uint32_t g = (y * 5 + (x >> 8) * 128) & 0xFF;
    uint32_t b = (x * 3 + y) & 0xFF;
    return 0x80000000u | r << 16 | g << 8 | b;
}

// Draws the pattern through the device, shows it, and compares the screen under the window.
// expected gives the pixel the frame's word becomes, laid out by masks; the screen's pixels are
// brought to that layout and compared exactly.
void showAndReadBack(const std::string& screen, PixelFormatCode expectedFormat, uint32_t (*expected)(uint32_t),
                     Masks masks)
{
    const int width = 512;
    const int height = 384;
    XvfbServer server(screen);
    ASSERT_FALSE(server.display.empty()) << "Xvfb did not start";
    ASSERT_FALSE(DirectDraw::isLoaded()) << "the display is still up from an earlier test";
    ASSERT_EQ(Window::getWindowCount(), 0) << "a window is still open from an earlier test";
    std::string oldDriver = std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "";
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("DISPLAY", server.display.c_str(), 1);

    ScreenDump dump;
    int windowX = 0;
    int windowY = 0;
    PixelFormat format;
    {
        DirectDrawDevice2D device(SdlPlatform::instance());
        device.setConfigValue("width", std::to_string(width));
        device.setConfigValue("height", std::to_string(height));
        device.setConfigValue("title", "Quillmarsh");
        device.open();
        device.getPixelFormat(format);
        for (int frame = 0; frame < 6; ++frame) {
            Helper::Image* image = device.getImage();
            for (int y = 0; y < height; ++y) {
                uint32_t* row = image->getRow(y);
                for (int x = 0; x < width; ++x)
                    row[x] = framePixel(x, y);
            }
            device.present(true);
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
        auto* window = dynamic_cast<SdlWindow*>(device.getWindow().getHandle());
        ASSERT_NE(window, nullptr);
        // Where X itself put the window: there is no window manager to move it.
        XProbe probe(server.display);
        ASSERT_TRUE(probe.origin(window->getX11Window(), windowX, windowY));
        ASSERT_NE(window->getX11Window(), 0u);
        ASSERT_TRUE(dumpScreen(server.display, window->getX11Window(),
                               std::string(QUILL_BINARY_DIR) + "/xvfb-" + screen + ".xwd", dump));
    }

    if (oldDriver.empty())
        unsetenv("SDL_VIDEODRIVER");
    else
        setenv("SDL_VIDEODRIVER", oldDriver.c_str(), 1);

    EXPECT_EQ(format.format, expectedFormat);
    // Centred on 640 x 480, the rule keeps the window's corner at (64, 64).
    EXPECT_EQ(windowX, 64);
    EXPECT_EQ(windowY, 64);
    ASSERT_EQ(dump.width, static_cast<uint32_t>(width));
    ASSERT_EQ(dump.height, static_cast<uint32_t>(height));
    uint32_t mask = dump.redMask | dump.greenMask | dump.blueMask;
    Masks screenMasks{dump.redMask, dump.greenMask, dump.blueMask};
    Helper::Image32 actualImage(width, height);
    Helper::Image32 expectedImage(width, height);
    int wrong = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint32_t want = expected(framePixel(x, y));
            uint32_t got = narrowed(dump.pixel(x, y) & mask, screenMasks, masks);
            actualImage.getRow(y)[x] = viewable(got, masks);
            expectedImage.getRow(y)[x] = viewable(want, masks);
            if (got != want && ++wrong <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << "): " << std::hex << got << " instead of " << want;
        }
    }
    EXPECT_EQ(wrong, 0);
    if (wrong > 0) {
        std::string base = std::string(QUILL_BINARY_DIR) + "/xvfb-" + screen;
        writePicture(actualImage, base + "-actual.png");
        writePicture(expectedImage, base + "-expected.png");
        ADD_FAILURE() << "screen and expected frame written to " << base << "-{actual,expected}.png";
    }
}

uint32_t as565(uint32_t argb)
{
    uint8_t out[2];
    DirectDrawDevice2D::convertToRGB565(&argb, 1, 1, out, 2);
    return out[0] | out[1] << 8;
}

uint32_t as555(uint32_t argb)
{
    uint8_t out[2];
    DirectDrawDevice2D::convertToRGB555(&argb, 1, 1, out, 2);
    return out[0] | out[1] << 8;
}

uint32_t as888(uint32_t argb) { return argb & 0xFFFFFF; }

const Masks masks565{0xF800, 0x07E0, 0x001F};
const Masks masks555{0x7C00, 0x03E0, 0x001F};
const Masks masks888{0xFF0000, 0xFF00, 0xFF};

} // namespace

TEST(XvfbDisplay, SixteenBitScreenShowsTheFrameThrough565)
{
    showAndReadBack("640x480x16", FORMAT_RGB565, as565, masks565);
}

TEST(XvfbDisplay, FifteenBitScreenShowsTheFrameThrough555)
{
    // SDL puts its window in a 32-bit visual on a 15-bit screen: the 5-5-5 words arrive
    // widened to eight bits a channel.
    showAndReadBack("640x480x15", FORMAT_RGB555, as555, masks555);
}

TEST(XvfbDisplay, TwentyFourBitScreenShowsTheFrameDrawnStraightIntoTheSurface)
{
    showAndReadBack("640x480x24", FORMAT_ARGB8888, as888, masks888);
}
