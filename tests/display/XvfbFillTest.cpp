/*
 * Runs the device on a 1920 x 1080 x 24 Xvfb and reads the window's pixels back through the probe
 * that server holds. Each present paints a 512 x 384 picture: rows 64..319 are white (the frame),
 * rows 48..63 and 320..335 are red, and the rest is blue. The first test checks full screen with
 * and without frame rows, and the second checks three sizes of a resizable window; both run under
 * the "cpu" and "gpu" presenting paths, chosen through QUILL_PRESENT. presentUntil keeps
 * presenting until the lit boxes match or time runs out, and the assertions then judge its last
 * reading with one pixel of slack.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "display/DirectDrawDevice2D.h"
#include "platform/sdl/SdlDisplay.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/sdl/SdlWindow.h"
#include "tests/display/OnXvfb.h"

// The frame filling the screen, read back from the X server: full screen at the desktop's
// size and a resized window, both ways of presenting (scaled on the CPU into the window's
// pixels, and by the renderer).

namespace {

// Only the frame has a green channel above 0x80, so frameLit picks out the frame's rows and
// nothing else.
constexpr uint32_t FRAME = 0xFFFFFF;
// Rows 48..63 and 320..335: what a 1920 x 1080 screen shows of the picture around the frame.
constexpr uint32_t NEAR_BAND = 0xFF0000;
// The rest of the picture's border.
constexpr uint32_t FAR_BAND = 0x0000FF;

// A box is a corner plus a size, so a run of lit pixels from left to right has width right - left
// + 1.
struct Box {
    int x = 0, y = 0, width = 0, height = 0;
};

std::string text(const Box& box)
{
    return std::to_string(box.x) + "," + std::to_string(box.y) + " " + std::to_string(box.width) + "x" +
           std::to_string(box.height);
}

bool within(const Box& got, const Box& expected, int slack)
{
    // This holds when |a - b| <= slack, written as two comparisons.
    auto near = [slack](int a, int b) { return a - b <= slack && b - a <= slack; };
    return near(got.x, expected.x) && near(got.y, expected.y) && near(got.width, expected.width) &&
           near(got.height, expected.height);
}

// Every pixel lit in green (the frame's white; blended edges count from half on).
Box litBox(const std::vector<uint32_t>& pixels, int width, int height, const std::function<bool(uint32_t)>& lit)
{
    // The inverted extremes let the first lit pixel set all four sides.
    int left = width, top = height, right = -1, bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (lit(pixels[static_cast<size_t>(y) * width + x])) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // When nothing is lit, the result is an empty box at 0, 0, which within() matches only against
    // a box near zero.
    if (right < 0)
        return Box{};
    return Box{left, top, right - left + 1, bottom - top + 1};
}

bool frameLit(uint32_t pixel) { return ((pixel >> 8) & 0xFF) > 0x80; }
// The probe keeps 24 bits, so black outside the picture reads as 0, and any painted colour counts
// as lit.
bool anythingLit(uint32_t pixel) { return pixel != 0; }
// High blue with low green is the far band alone, because white fails on its green and red fails
// on its blue.
bool farBandLit(uint32_t pixel) { return (pixel & 0xFF) > 0x80 && ((pixel >> 8) & 0xFF) < 0x80; }

void paintPicture(DirectDrawDevice2D& device)
{
    Helper::Image& image = *device.getImage();
    for (int y = 0; y < image.getHeight(); ++y) {
        // For example, y = 50 is red, y = 100 is white and y = 10 is blue.
        const uint32_t colour = y >= 64 && y < 320                             ? FRAME
                                : (y >= 48 && y < 64) || (y >= 320 && y < 336) ? NEAR_BAND
                                                                               : FAR_BAND;
        uint32_t* row = image.getRow(y);
        std::fill(row, row + image.getWidth(), colour);
    }
}

class PresentPath {
public:
    // The previous value is restored on destruction, and an unset variable and an empty one are
    // both restored as unset.
    explicit PresentPath(const char* path)
    {
        const char* old = std::getenv("QUILL_PRESENT");
        kept = old ? old : "";
        setenv("QUILL_PRESENT", path, 1);
    }
    ~PresentPath()
    {
        if (kept.empty())
            unsetenv("QUILL_PRESENT");
        else
            setenv("QUILL_PRESENT", kept.c_str(), 1);
    }

private:
    std::string kept;
};

// Presents until what the server shows satisfies `done` (or ten seconds pass), then hands
// back the last reading.
void presentUntil(OnXvfb& server, DirectDrawDevice2D& device, std::vector<uint32_t>& pixels, int& width, int& height,
                  const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
        paintPicture(device);
        device.present(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // done() is checked only after a read succeeds. On timeout, the caller gets the last
        // successful reading, or width and height of 0 if none succeeded, which fails the size
        // asserts.
        if (server.probe.pixels(OnXvfb::xWindow(device), pixels, width, height) && done())
            return;
    } while (std::chrono::steady_clock::now() < deadline);
}

} // namespace

TEST(XvfbFill, FullScreenTheFrameFillsTheScreenAndTheRowsAroundItFillTheBands)
{
    OnXvfb server("1920x1080x24");
    ASSERT_TRUE(server.ready()) << "Xvfb did not start";
    SdlPlatform::instance().setVsync(false);
    // Each path gets its own PresentPath, which restores the variable before the next path runs.
    for (const char* path : {"cpu", "gpu"}) {
        PresentPath chosen(path);
        struct Case {
            const char* name;
            bool frameRows;
            Box frame;   // the frame's white
            Box picture; // everything shown
            bool farBandShows;
        } cases[] = {
            {"fill", true, {0, 60, 1920, 960}, {0, 0, 1920, 1080}, false},
            {"whole picture", false, {240, 180, 1440, 720}, {240, 0, 1440, 1080}, true},
        };
        // Fill shows rows 48..335, and 1080 / 288 = 3.75, so the frame is 256 * 3.75 = 960 rows
        // tall and starts at (64 - 48) * 3.75 = 60. The whole picture scales by 1080 / 384 =
        // 2.8125, which makes it 1440 wide, centred at x 240, with the frame at 180 and 720 rows
        // tall.
        for (const Case& c : cases) {
            const std::string name = std::string(path) + " " + c.name;
            DirectDrawDevice2D device(SdlPlatform::instance());
            device.setConfigValue("width", "512");
            device.setConfigValue("height", "384");
            device.setConfigValue("fullscreen", "true");
            device.setConfigValue("desktop", "true");
            if (c.frameRows) {
                device.setConfigValue("frametop", "64");
                device.setConfigValue("frameheight", "256");
            }
            device.open();
            int top = -1;
            int rows = -1;
            device.getShownRows(top, rows);
            // 288 is 512 * 1080 / 1920, the rows a 512-wide picture needs for the screen's shape,
            // and top 48 leaves 16 rows on each side of the 256 frame rows.
            EXPECT_EQ(top, c.frameRows ? 48 : 0) << name;
            EXPECT_EQ(rows, c.frameRows ? 288 : 384) << name;

            std::vector<uint32_t> pixels;
            int width = 0;
            int height = 0;
            presentUntil(server, device, pixels, width, height, [&] {
                return within(litBox(pixels, width, height, frameLit), c.frame, 1) &&
                       within(litBox(pixels, width, height, anythingLit), c.picture, 1);
            });
            ASSERT_EQ(width, 1920) << name;
            ASSERT_EQ(height, 1080) << name;
            const Box frame = litBox(pixels, width, height, frameLit);
            EXPECT_TRUE(within(frame, c.frame, 1)) << name << ": the frame shows at " << text(frame);
            const Box picture = litBox(pixels, width, height, anythingLit);
            EXPECT_TRUE(within(picture, c.picture, 1)) << name << ": the picture shows at " << text(picture);
            EXPECT_EQ(litBox(pixels, width, height, farBandLit).width > 0, c.farBandShows) << name;
            if (c.frameRows) {
                // The bands show the rows next to the frame: red from the top edge to the frame.
                EXPECT_EQ(pixels[static_cast<size_t>(2) * width + 960], NEAR_BAND) << name;
                EXPECT_EQ(pixels[static_cast<size_t>(1077) * width + 960], NEAR_BAND) << name;
            }
            // On the cpu path, the display must report that it scales on the CPU, and its renderer
            // description goes into the failure message.
            if (std::string(path) == "cpu") {
                auto* display = dynamic_cast<SdlDisplay*>(&SdlPlatform::instance().getDisplay());
                ASSERT_NE(display, nullptr);
                EXPECT_TRUE(display->scalesOnCpu()) << display->describeRenderer();
            }
        }
    }
    SdlPlatform::instance().setVsync(true);
}

TEST(XvfbFill, AResizedWindowFillsItsWidthOrItsHeightWithTheFrame)
{
    OnXvfb server("1920x1080x24");
    ASSERT_TRUE(server.ready()) << "Xvfb did not start";
    SdlPlatform::instance().setVsync(false);
    for (const char* path : {"cpu", "gpu"}) {
        PresentPath chosen(path);
        struct Case {
            int width, height;
            Box frame;
        } cases[] = {
            {800, 300, {100, 0, 600, 300}},  // wider than 2:1: the height
            {800, 1000, {0, 300, 800, 400}}, // taller: the width, the whole picture around it
            {1000, 540, {0, 20, 1000, 500}},
        };
        DirectDrawDevice2D device(SdlPlatform::instance());
        device.setConfigValue("width", "512");
        device.setConfigValue("height", "384");
        device.setConfigValue("zoom", "1");
        device.setConfigValue("resizable", "true");
        device.setConfigValue("frametop", "64");
        device.setConfigValue("frameheight", "256");
        device.open();
        auto* window = dynamic_cast<SdlWindow*>(device.getWindow().getHandle());
        ASSERT_NE(window, nullptr);
        // One device stays open across all sizes, and only its window is resized.
        for (const Case& c : cases) {
            const std::string name = std::string(path) + " " + std::to_string(c.width) + "x" + std::to_string(c.height);
            // Inside the screen, where X can read all of it back.
            window->move(0, 0, c.width, c.height);
            std::vector<uint32_t> pixels;
            int width = 0;
            int height = 0;
            presentUntil(server, device, pixels, width, height, [&] {
                // The size check makes the loop wait until the server reports the new window size
                // before judging the frame.
                return width == c.width && height == c.height &&
                       within(litBox(pixels, width, height, frameLit), c.frame, 1);
            });
            ASSERT_EQ(width, c.width) << name;
            ASSERT_EQ(height, c.height) << name;
            const Box frame = litBox(pixels, width, height, frameLit);
            EXPECT_TRUE(within(frame, c.frame, 1)) << name << ": the frame shows at " << text(frame);
        }
    }
    SdlPlatform::instance().setVsync(true);
}
