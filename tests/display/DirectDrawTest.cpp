/*
 * Tests the mode list, format classification, mode lookup and lifetime rules of the DirectDraw
 * wrapper and its 2D device, all over the in-memory fake platform. Each test sets the native modes
 * and failure switches itself. Native modes are pushed into platform.display before a DirectDraw
 * or DirectDrawDevice2D is built or created, because the tests show the list is read then and not
 * again. Counters on the fake display (listings, starts, started, modeSet) show how often the
 * wrapper touched the native side. The static instance count and loaded flag show library state
 * shared across objects.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/DirectDraw.h"
#include "display/DirectDrawDevice2D.h"
#include "platform/fake/FakePlatform.h"
#include "support/DeviceException.h"

namespace {

// Width, height and bit depth of one mode, the only fields the sort test compares.
struct Size {
    int width;
    int height;
    int bits;
};

// Reduces the device's mode records to Size triples in list order, so they can be compared with a
// case's expected list.
std::vector<Size> sizesOf(const std::vector<DisplayMode>& modes)
{
    std::vector<Size> sizes;
    for (const DisplayMode& mode : modes)
        sizes.push_back({mode.width, mode.height, mode.bitsPerPixel});
    return sizes;
}

// Builds a fake native mode from a Size; any depth other than 8, 16 or 24 becomes a 32-bit mode,
// and 16 always means the 565 layout here.
NativeDisplayMode mode(Size size)
{
    switch (size.bits) {
    case 8: return FakeDisplay::mode8(size.width, size.height);
    case 16: return FakeDisplay::mode565(size.width, size.height);
    case 24: return FakeDisplay::mode24(size.width, size.height);
    default: return FakeDisplay::mode32(size.width, size.height);
    }
}

// Renders sizes as text, e.g. {640, 480, 32} gives "640x480x32 ", so a mismatch prints both whole
// lists rather than one differing index.
std::string describe(const std::vector<Size>& sizes)
{
    std::string text;
    for (const Size& s : sizes)
        text += std::to_string(s.width) + "x" + std::to_string(s.height) + "x" + std::to_string(s.bits) + " ";
    return text;
}

// One table row: a label printed on failure, the modes in native enumeration order, and the list
// the device should report.
struct SortCase {
    const char* name;
    std::vector<Size> enumerated;
    std::vector<Size> expected;
};

} // namespace

// Modes are sorted by area only inside each run of consecutive equal depth; runs keep their
// places, and 8-bit modes are dropped before runs are formed.
TEST(DirectDraw, ModeListIsSortedWithinRunsOfEqualDepth)
{
    // In the fourth case the first 32-bit run (480000 and 307200 pixels) becomes 640x480, 800x600,
    // and the 16-bit mode stays third. The later run (196608 and 64000 pixels) becomes 320x200,
    // 512x384 rather than merging with the first run.
    const SortCase cases[] = {
        {"32-bit run sorted by area, 16-bit run before it sorted apart",
         {{800, 600, 16}, {640, 480, 16}, {1024, 768, 32}, {640, 480, 32}, {800, 600, 32}},
         {{640, 480, 16}, {800, 600, 16}, {640, 480, 32}, {800, 600, 32}, {1024, 768, 32}}},
        {"equal areas keep their enumeration order",
         {{800, 600, 32}, {640, 480, 32}, {480, 640, 32}, {320, 240, 32}},
         {{320, 240, 32}, {640, 480, 32}, {480, 640, 32}, {800, 600, 32}}},
        {"8-bit modes never appear and do not split a run",
         {{1024, 768, 32}, {640, 480, 8}, {640, 480, 32}},
         {{640, 480, 32}, {1024, 768, 32}}},
        {"a later run of an earlier depth is sorted on its own and stays where it is",
         {{800, 600, 32}, {640, 480, 32}, {1280, 1024, 16}, {512, 384, 32}, {320, 200, 32}},
         {{640, 480, 32}, {800, 600, 32}, {1280, 1024, 16}, {320, 200, 32}, {512, 384, 32}}},
        {"a reversed run of five",
         {{1600, 1200, 24}, {1280, 1024, 24}, {1024, 768, 24}, {800, 600, 24}, {640, 480, 24}},
         {{640, 480, 24}, {800, 600, 24}, {1024, 768, 24}, {1280, 1024, 24}, {1600, 1200, 24}}},
        {"only 8-bit modes", {{640, 480, 8}, {800, 600, 8}}, {}},
        {"nothing enumerated", {}, {}},
    };
    // A fresh platform and device per case, so modes from one case never reach the next.
    for (const SortCase& c : cases) {
        FakePlatform platform;
        for (const Size& s : c.enumerated)
            platform.display.modes.push_back(mode(s));
        DirectDrawDevice2D device(platform);
        EXPECT_EQ(describe(sizesOf(device.getDisplayModes())), describe(c.expected)) << c.name;
    }
}

// Each record keeps its masks and gets a format code; every mode has a different depth, so each is
// its own run and keeps its enumerated place.
TEST(DirectDraw, ModeRecordsCarryMasksAndFormatCode)
{
    FakePlatform platform;
    // The last mode is 15-bit with 555 masks: unlike an 8-bit mode it is listed, but it is
    // classified unsupported.
    platform.display.modes = {FakeDisplay::mode32(640, 480), FakeDisplay::mode24(640, 480),
                              FakeDisplay::mode565(640, 480), FakeDisplay::mode555(640, 480),
                              NativeDisplayMode{640, 480, 15, 0x7C00, 0x3E0, 0x1F}};
    DirectDrawDevice2D device(platform);
    const std::vector<DisplayMode>& modes = device.getDisplayModes();
    ASSERT_EQ(modes.size(), 5u);
    EXPECT_EQ(modes[0].format.format, FORMAT_ARGB8888);
    EXPECT_EQ(modes[0].format.alphaMask, 0xFF000000u);
    EXPECT_EQ(modes[0].format.redMask, 0xFF0000u);
    EXPECT_EQ(modes[0].format.bitsPerPixel, 32);
    EXPECT_EQ(modes[1].format.format, FORMAT_RGB888);
    EXPECT_EQ(modes[1].format.alphaMask, 0u);
    EXPECT_EQ(modes[2].format.format, FORMAT_RGB565);
    EXPECT_EQ(modes[2].format.greenMask, 0x07E0u);
    EXPECT_EQ(modes[3].format.format, FORMAT_RGB555);
    EXPECT_EQ(modes[4].format.format, FORMAT_UNSUPPORTED);
}

// At 16 bits the green mask decides between 565 and 555; at 32 bits the result is ARGB8888, and at
// 24 or 48 bits RGB888, with the masks shown. 15 and 8 bits are unsupported, even with a 555 mask.
TEST(DirectDraw, ClassifiesModesByBitCountAndGreenMask)
{
    EXPECT_EQ(DirectDraw::classifyMode(32, 0xFF00), FORMAT_ARGB8888);
    EXPECT_EQ(DirectDraw::classifyMode(24, 0xFF00), FORMAT_RGB888);
    EXPECT_EQ(DirectDraw::classifyMode(48, 0), FORMAT_RGB888);
    EXPECT_EQ(DirectDraw::classifyMode(16, 0x07E0), FORMAT_RGB565);
    EXPECT_EQ(DirectDraw::classifyMode(16, 0x07FF), FORMAT_RGB565);
    EXPECT_EQ(DirectDraw::classifyMode(16, 0x03E0), FORMAT_RGB555);
    EXPECT_EQ(DirectDraw::classifyMode(16, 0x0FC0), FORMAT_RGB555);
    EXPECT_EQ(DirectDraw::classifyMode(15, 0x03E0), FORMAT_UNSUPPORTED);
    EXPECT_EQ(DirectDraw::classifyMode(8, 0), FORMAT_UNSUPPORTED);
}

// Lookup matches width, height and depth in list order. 16 bits finds the 565 mode listed before
// the 555 one. 32 bits finds the first 32-bit mode (red mask 0xFF0000), not the later one with red
// mask 0xFF.
TEST(DirectDraw, FindModeReturnsTheFirstMatch)
{
    FakePlatform platform;
    platform.display.modes = {FakeDisplay::mode565(640, 480), FakeDisplay::mode32(640, 480),
                              FakeDisplay::mode555(640, 480), NativeDisplayMode{640, 480, 32, 0xFF, 0xFF00, 0xFF0000}};
    DirectDraw directDraw(platform);
    directDraw.create();
    DisplayMode found;
    ASSERT_TRUE(directDraw.findMode(640, 480, 16, found));
    EXPECT_EQ(found.format.format, FORMAT_RGB565);
    ASSERT_TRUE(directDraw.findMode(640, 480, 32, found));
    EXPECT_EQ(found.format.redMask, 0xFF0000u);
    // A failed lookup, on swapped dimensions or on an absent depth, must leave the output record
    // as it was; width 7 marks it.
    DisplayMode untouched;
    untouched.width = 7;
    EXPECT_FALSE(directDraw.findMode(480, 640, 32, untouched));
    EXPECT_FALSE(directDraw.findMode(640, 480, 24, untouched));
    EXPECT_EQ(untouched.width, 7);
}

// After release the object reports not created, and creating again makes a new interface. The mode
// list and display start from the first create stay: the 800x600 mode added in between is never
// listed, and a create on a live object touches neither counter.
TEST(DirectDraw, ModesAreListedOnceAndRecreatingMakesTheObjectAgain)
{
    FakePlatform platform;
    platform.display.modes = {FakeDisplay::mode32(640, 480)};
    DirectDraw directDraw(platform);
    directDraw.create();
    directDraw.release();
    EXPECT_FALSE(directDraw.isCreated());
    platform.display.modes.push_back(FakeDisplay::mode32(800, 600));
    directDraw.create();
    EXPECT_TRUE(directDraw.isCreated());
    EXPECT_NE(directDraw.getInterface(), nullptr);
    EXPECT_EQ(platform.display.listings, 1);
    EXPECT_EQ(directDraw.getModes().size(), 1u);
    directDraw.create();
    EXPECT_EQ(platform.display.listings, 1);
    EXPECT_EQ(platform.display.starts, 1);
}

// The library loads with the first object and unloads with the last. Destroying the inner object
// leaves it loaded and the display started; only destroying the outer one stops the display and
// brings the count to zero.
TEST(DirectDraw, LibraryIsLoadedOnceAndUnloadedWithTheLastObject)
{
    FakePlatform platform;
    {
        DirectDraw first(platform);
        first.create();
        {
            DirectDraw second(platform);
            second.create();
            EXPECT_EQ(DirectDraw::getInstanceCount(), 2);
        }
        EXPECT_TRUE(DirectDraw::isLoaded());
        EXPECT_TRUE(platform.display.started);
    }
    EXPECT_EQ(platform.display.starts, 1);
    EXPECT_FALSE(platform.display.started);
    EXPECT_FALSE(DirectDraw::isLoaded());
    EXPECT_EQ(DirectDraw::getInstanceCount(), 0);
}

// The fake refuses mode changes while failSetMode is set, so no throw at the non-exclusive level
// shows the request never reached the display.
TEST(DirectDraw, SetDisplayModeOnlyActsWhenExclusive)
{
    FakePlatform platform;
    platform.display.modes = {FakeDisplay::mode32(640, 480)};
    platform.display.failSetMode = true;
    std::unique_ptr<NativeWindow> window = platform.openWindow(NativeWindowPlacement{});
    DirectDraw directDraw(platform);
    directDraw.create();
    directDraw.setCoopertiveLevel(false, window.get());
    EXPECT_NO_THROW(directDraw.setDisplayMode(640, 480, 32));
    EXPECT_FALSE(platform.display.modeSet);

    directDraw.setCoopertiveLevel(true, window.get());
    // At the exclusive level the request goes through; the refusal surfaces as a DeviceException
    // whose text carries the requested width, height and depth.
    try {
        directDraw.setDisplayMode(640, 480, 32);
        FAIL() << "no exception";
    } catch (const Helper::DeviceException& e) {
        EXPECT_STREQ(e.what(), "Unsupported displaymode(640,480,32)!");
    }
    platform.display.failSetMode = false;
    directDraw.setDisplayMode(640, 480, 32);
    EXPECT_TRUE(platform.display.modeSet);
    EXPECT_EQ(platform.display.modeWindow, window.get());
    // Releasing restores the display mode and drops the exclusive level.
    directDraw.release();
    EXPECT_FALSE(platform.display.modeSet);
    EXPECT_FALSE(directDraw.isExclusive());
}

// Exclusive with a null window: setting a mode throws, and the display is left unchanged.
TEST(DirectDraw, ExclusiveWithoutAWindowHasNoModeToSet)
{
    FakePlatform platform;
    platform.display.modes = {FakeDisplay::mode32(640, 480)};
    DirectDraw directDraw(platform);
    directDraw.create();
    directDraw.setCoopertiveLevel(true, nullptr);
    EXPECT_THROW(directDraw.setDisplayMode(640, 480, 32), Helper::DeviceException);
    EXPECT_FALSE(platform.display.modeSet);
}

TEST(DirectDraw, ADisplayThatDoesNotStartIsTheLibraryThatDoesNotLoad)
{
    // Starting the display is the one step that can fail: the library, the object and its
    // interface are all it.
    FakePlatform platform;
    // With the start failing, constructing the device throws the load message and leaves no
    // instance counted and the library unloaded.
    platform.display.failStart = true;
    try {
        DirectDrawDevice2D device(platform);
        ADD_FAILURE() << "no exception";
    } catch (const Helper::DeviceException& e) {
        EXPECT_STREQ(e.what(), "Could not load ddraw.dll!");
    }
    EXPECT_EQ(DirectDraw::getInstanceCount(), 0);
    EXPECT_FALSE(DirectDraw::isLoaded());
}
