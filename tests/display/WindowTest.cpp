#include <gtest/gtest.h>

#include "display/MsgQueue.h"
#include "display/Window.h"
#include "platform/FakePlatform.h"
#include "platform/FakeWindow.h"

namespace {

struct Placement {
    int screenWidth;
    int screenHeight;
    int width;
    int height;
    int expectedX;
    int expectedY;
};

} // namespace

TEST(Window, CreationMovesTheRequestedCornerToAtLeast64)
{
    const Helper::Rect requests[] = {{40, 40, 500, 200}, {-10, 100, 10, 10}, {100, 63, 10, 10}, {64, 64, 1, 1}};
    const Helper::Rect expected[] = {{64, 64, 500, 200}, {64, 100, 10, 10}, {100, 64, 10, 10}, {64, 64, 1, 1}};
    for (int i = 0; i < 4; ++i) {
        FakePlatform platform;
        Window window(platform);
        window.create("t", requests[i], true, false);
        FakeWindow* native = platform.liveWindow();
        ASSERT_NE(native, nullptr);
        EXPECT_EQ(native->createdX, expected[i].x);
        EXPECT_EQ(native->createdY, expected[i].y);
        EXPECT_EQ(native->width, expected[i].width);
        EXPECT_EQ(window.getRect(), expected[i]);
    }
}

TEST(Window, CentreHalvesScreenAndClientAndKeepsThePositionRule)
{
    const Placement cases[] = {
        {1024, 768, 500, 200, 262, 284}, {640, 480, 640, 480, 64, 64},   {1024, 768, 512, 384, 256, 192},
        {1025, 769, 501, 201, 262, 284}, {800, 600, 2000, 2000, 64, 64}, {1024, 768, 0, 0, 512, 384},
    };
    for (const Placement& c : cases) {
        FakePlatform platform;
        platform.screenWidth = c.screenWidth;
        platform.screenHeight = c.screenHeight;
        Window window(platform);
        window.create("t", Helper::Rect{40, 40, c.width, c.height}, false, false);
        window.centre();
        FakeWindow* native = platform.liveWindow();
        ASSERT_NE(native, nullptr);
        EXPECT_EQ(native->x, c.expectedX) << c.screenWidth << " " << c.width;
        EXPECT_EQ(native->y, c.expectedY) << c.screenHeight << " " << c.height;
        EXPECT_EQ(native->width, c.width);
        EXPECT_EQ(native->height, c.height);
    }
}

TEST(Window, NativeMessagesBecomeQueueMessagesWithTheCursor)
{
    struct Case {
        NativeMessage native;
        bool posts;
        Message expected;
    };
    const Case cases[] = {
        {{WM_KEYDOWN, 27, 0x10001}, true, {MSG_KEY_DOWN, 27, 0, 11, 22}},
        {{WM_KEYUP, 'P', static_cast<int32_t>(0xC0190001u)}, true, {MSG_KEY_UP, 'P', 0, 11, 22}},
        {{WM_CHAR, 'p', 0x190001}, true, {MSG_CHAR, 'p', 0x190001, 11, 22}},
        {{WM_LBUTTONDOWN, MK_LBUTTON, (5 << 16) | 3}, true, {MSG_BUTTON_DOWN, 0, 0, 11, 22}},
        {{WM_LBUTTONUP, 0, (5 << 16) | 3}, true, {MSG_BUTTON_UP, 0, 0, 11, 22}},
        {{WM_ACTIVATE, WA_CLICKACTIVE, 1234}, true, {MSG_ACTIVATE, WA_CLICKACTIVE, 1234, 11, 22}},
        {{WM_ACTIVATE, 0x10000 | WA_INACTIVE, 77}, true, {MSG_DEACTIVATE, 0x10000, 77, 11, 22}},
        {{WM_ACTIVATE, WA_ACTIVE, 0}, false, {}},
        {{WM_CLOSE, 0, 0}, true, {MSG_CLOSE, 0, 0, 11, 22}},
        {{0x0204 /* right button down */, 2, 0}, false, {}},
        {{0x0205 /* right button up */, 0, 0}, false, {}},
        {{0x0200 /* mouse move */, 0, 0}, false, {}},
        {{WM_SYSCOMMAND, SC_SCREENSAVE, 0}, false, {}},
        {{WM_CREATE, 0, 0}, false, {}},
        {{WM_DESTROY, 0, 0}, false, {}},
    };
    for (const Case& c : cases) {
        FakePlatform platform;
        MsgQueue queue;
        Window window(platform);
        window.setMsgQueue(&queue);
        window.create("t", Helper::Rect{100, 100, 50, 50}, true, true);
        platform.liveWindow()->cursorX = 11;
        platform.liveWindow()->cursorY = 22;
        platform.liveWindow()->inject(c.native.message, c.native.wParam, c.native.lParam);
        window.pumpMessage();
        Message out;
        bool posted = queue.getMessage(out, false);
        ASSERT_EQ(posted, c.posts) << "native message " << c.native.message;
        if (!posted)
            continue;
        EXPECT_EQ(out.type, c.expected.type);
        EXPECT_EQ(out.param, c.expected.param);
        EXPECT_EQ(out.extra, c.expected.extra);
        EXPECT_EQ(out.x, c.expected.x);
        EXPECT_EQ(out.y, c.expected.y);
        EXPECT_FALSE(queue.getMessage(out, false));
    }
}

TEST(Window, QuitFromThePumpPostsZeroes)
{
    FakePlatform platform;
    MsgQueue queue;
    Window window(platform);
    window.setMsgQueue(&queue);
    window.create("t", Helper::Rect{100, 100, 50, 50}, true, true);
    platform.liveWindow()->cursorX = 5;
    platform.liveWindow()->inject(WM_QUIT, 3, 4);
    window.pumpMessage();
    Message out;
    ASSERT_TRUE(queue.getMessage(out, false));
    EXPECT_EQ(out.type, MSG_QUIT);
    EXPECT_EQ(out.param, 0);
    EXPECT_EQ(out.extra, 0);
    EXPECT_EQ(out.x, 0);
}

TEST(Window, OneNativeMessagePerPumpAndPaintSetsTheRepaintFlag)
{
    FakePlatform platform;
    MsgQueue queue;
    Window window(platform);
    window.setMsgQueue(&queue);
    window.create("t", Helper::Rect{100, 100, 50, 50}, true, true);
    FakeWindow* native = platform.liveWindow();
    native->inject(WM_PAINT);
    native->inject(WM_KEYDOWN, 'A');
    native->inject(WM_KEYDOWN, 'B');
    window.pumpMessage();
    EXPECT_TRUE(window.isRepaintRequested());
    Message out;
    EXPECT_FALSE(queue.getMessage(out, false));
    window.pumpMessage();
    ASSERT_TRUE(queue.getMessage(out, false));
    EXPECT_EQ(out.param, 'A');
    EXPECT_FALSE(queue.getMessage(out, false));
    EXPECT_EQ(native->pendingMessages(), 1u);
}

TEST(Window, ClassIsRegisteredWithTheFirstWindowAndUnregisteredAfterTheLast)
{
    FakePlatform platform;
    {
        Window first(platform);
        Window second(platform);
        first.create("a", Helper::Rect{0, 0, 10, 10}, true, true);
        second.create("b", Helper::Rect{0, 0, 10, 10}, true, true);
        EXPECT_EQ(Window::getWindowCount(), 2);
        EXPECT_EQ(platform.registrations, 1);
        first.destroy();
        first.destroy();
        EXPECT_EQ(Window::getWindowCount(), 1);
        EXPECT_TRUE(platform.classRegistered);
        // A second create on an existing window makes no second native window.
        second.create("c", Helper::Rect{0, 0, 10, 10}, true, true);
        EXPECT_EQ(Window::getWindowCount(), 1);
        EXPECT_EQ(platform.windowsCreated, 2);
    }
    EXPECT_EQ(Window::getWindowCount(), 0);
    EXPECT_FALSE(Window::isClassRegistered());
    EXPECT_FALSE(platform.classRegistered);
}

TEST(Window, CursorIsReadAndSetInClientCoordinates)
{
    FakePlatform platform;
    Window window(platform);
    EXPECT_EQ(window.getCursorPosition(), Point(0, 0));
    window.create("t", Helper::Rect{100, 100, 50, 50}, true, true);
    window.setCursorPosition(Point(-3, 70));
    EXPECT_EQ(platform.liveWindow()->cursorX, -3);
    EXPECT_EQ(window.getCursorPosition(), Point(-3, 70));
    window.showCursor(true);
    EXPECT_FALSE(platform.cursorHidden);
    window.showCursor(false);
    EXPECT_TRUE(platform.cursorHidden);
}
