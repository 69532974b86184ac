/*
 * Tests the Window wrapper over the fake platform. Covers where a native window is placed on
 * create and centre, and how injected native input becomes queue messages. Also covers how keys
 * map to virtual key codes, how typed text maps to a single-byte code page, and the window count
 * that class registration follows. QueuedWindow ties a window to its own MsgQueue and a fixed
 * cursor, so each pump's messages can be collected. Each pumpMessage call handles at most one
 * native event, so tests pump once per injected event.
 */
#include <gtest/gtest.h>

#include <vector>

#include "display/MsgQueue.h"
#include "display/Window.h"
#include "platform/fake/FakePlatform.h"
#include "platform/fake/FakeWindow.h"

namespace {

// One centring case: screen size, client size, and the corner the window should land on.
struct Placement {
    int screenWidth;
    int screenHeight;
    int width;
    int height;
    int expectedX;
    int expectedY;
};

} // namespace

// Each coordinate of the requested corner is raised to at least 64 on its own while the size is
// kept. 40 becomes 64; -10 becomes 64 with y = 100 kept; 63 becomes 64; 64 stays.
TEST(Window, CreationMovesTheRequestedCornerToAtLeast64)
{
    const Helper::Rect requests[] = {{40, 40, 500, 200}, {-10, 100, 10, 10}, {100, 63, 10, 10}, {64, 64, 1, 1}};
    const Helper::Rect expected[] = {{64, 64, 500, 200}, {64, 100, 10, 10}, {100, 64, 10, 10}, {64, 64, 1, 1}};
    // A fresh platform per case, so each create makes the only live native window.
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

// Centring places the window at half the screen minus half the client, then raises each coordinate
// to at least 64. 1024 and 500 give 262, and the odd 1025 and 501 also give 262. A 640x480 window
// on a 640x480 screen gives 0, raised to 64, and so does 2000 on 800. An empty client sits at the
// screen's centre, 512 by 384. The size never changes.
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

namespace {

// Builds a key event with repeat and modifier flags; the other fields keep InputEvent's defaults.
InputEvent keyEvent(InputEventType type, Key key, bool repeat = false, bool control = false, bool alt = false)
{
    InputEvent event{type};
    event.key = key;
    event.repeat = repeat;
    event.control = control;
    event.alt = alt;
    return event;
}

InputEvent textEvent(char32_t character)
{
    InputEvent event{InputEventType::TEXT};
    event.character = character;
    return event;
}

InputEvent activation(bool byClick)
{
    InputEvent event{InputEventType::ACTIVATED};
    event.byClick = byClick;
    return event;
}

// A window over the in-memory platform posting into its own queue, the cursor at (11, 22).
struct QueuedWindow {
    // The cursor is set on the native window after creation, so every posted message carries (11,
    // 22) unless a test moves it.
    QueuedWindow()
    {
        window.setMsgQueue(&queue);
        window.create("t", Helper::Rect{100, 100, 50, 50}, true, true);
        native = platform.liveWindow();
        native->cursorX = 11;
        native->cursorY = 22;
    }

    // Every message the given number of pumps post, oldest first.
    std::vector<Message> pump(int times)
    {
        // Drains the queue after each pump, so messages from all pumps are collected in order.
        std::vector<Message> posted;
        for (int i = 0; i < times; ++i) {
            window.pumpMessage();
            Message out;
            while (queue.getMessage(out, false))
                posted.push_back(out);
        }
        return posted;
    }

    // Members are built in declaration order, and window takes platform, so platform must stay
    // declared first.
    FakePlatform platform;
    MsgQueue queue;
    Window window{platform};
    FakeWindow* native = nullptr;
};

} // namespace

// Each event posts at most one message, carrying the cursor position. An activation by click posts
// param 2, while an activation without a click, an exposure, and keys with no code post nothing.
TEST(Window, EventsBecomeQueueMessagesWithTheCursor)
{
    struct Case {
        InputEvent event;
        bool posts;
        Message expected;
    };
    // Space gives param 32 and a letter key its uppercase letter; a typed 'p' posts MSG_CHAR with
    // param 'p' and extra 1.
    const Case cases[] = {
        {keyEvent(InputEventType::KEY_DOWN, Key::SPACE), true, {MSG_KEY_DOWN, 32, 0, 11, 22}},
        {keyEvent(InputEventType::KEY_UP, letterKey('P')), true, {MSG_KEY_UP, 'P', 0, 11, 22}},
        {textEvent(U'p'), true, {MSG_CHAR, 'p', 1, 11, 22}},
        {InputEvent{InputEventType::BUTTON_DOWN}, true, {MSG_BUTTON_DOWN, 0, 0, 11, 22}},
        {InputEvent{InputEventType::BUTTON_UP}, true, {MSG_BUTTON_UP, 0, 0, 11, 22}},
        {activation(true), true, {MSG_ACTIVATE, 2, 0, 11, 22}},
        {InputEvent{InputEventType::DEACTIVATED}, true, {MSG_DEACTIVATE, 0, 0, 11, 22}},
        {activation(false), false, {}},
        {InputEvent{InputEventType::CLOSE_REQUESTED}, true, {MSG_CLOSE, 0, 0, 11, 22}},
        {InputEvent{InputEventType::EXPOSED}, false, {}},
        {keyEvent(InputEventType::KEY_DOWN, Key::NONE), false, {}},
        {keyEvent(InputEventType::KEY_UP, Key::NONE), false, {}},
    };
    for (const Case& c : cases) {
        QueuedWindow queued;
        queued.native->inject(c.event);
        const std::vector<Message> posted = queued.pump(1);
        ASSERT_EQ(posted.size(), c.posts ? 1u : 0u) << "event " << static_cast<int>(c.event.type);
        if (!c.posts)
            continue;
        EXPECT_EQ(posted[0].type, c.expected.type);
        EXPECT_EQ(posted[0].param, c.expected.param);
        EXPECT_EQ(posted[0].extra, c.expected.extra);
        EXPECT_EQ(posted[0].x, c.expected.x);
        EXPECT_EQ(posted[0].y, c.expected.y);
    }
}

// A key down posts MSG_KEY_DOWN at once, with its code and extra 0. A character the key types by
// itself follows on the next pump, with extra 1, or 0x40000001 for a repeat. Control changes that
// character: Enter gives 10, Backspace 127, C 3 and Z 26. Control with Tab or a digit, or Control
// with Alt, types nothing. Plain letters, digits and space type nothing from the key; their
// characters come from text events.
TEST(Window, KeysCarryTheirVirtualKeyCodesAndTheCharactersTheyTypeFollowOnePumpLater)
{
    struct Case {
        InputEvent event;
        int32_t code;
        // The character the key types by itself, -1 none; its key data.
        int32_t character;
        int32_t extra;
    };
    const Case cases[] = {
        {keyEvent(InputEventType::KEY_DOWN, Key::ESCAPE), 27, 27, 1},
        {keyEvent(InputEventType::KEY_DOWN, Key::ESCAPE, true), 27, 27, 0x40000001},
        {keyEvent(InputEventType::KEY_DOWN, Key::ENTER), 13, 13, 1},
        {keyEvent(InputEventType::KEY_DOWN, Key::ENTER, false, true), 13, 10, 1},
        {keyEvent(InputEventType::KEY_DOWN, Key::BACKSPACE), 8, 8, 1},
        {keyEvent(InputEventType::KEY_DOWN, Key::BACKSPACE, false, true), 8, 127, 1},
        {keyEvent(InputEventType::KEY_DOWN, Key::TAB), 9, 9, 1},
        {keyEvent(InputEventType::KEY_DOWN, Key::TAB, false, true), 9, -1, 0},
        {keyEvent(InputEventType::KEY_DOWN, letterKey('c'), false, true), 'C', 3, 1},
        {keyEvent(InputEventType::KEY_DOWN, letterKey('C'), false, true, true), 'C', -1, 0},
        {keyEvent(InputEventType::KEY_DOWN, letterKey('Z')), 'Z', -1, 0},
        {keyEvent(InputEventType::KEY_DOWN, letterKey('Z'), false, true), 'Z', 26, 1},
        {keyEvent(InputEventType::KEY_DOWN, digitKey(1), false, true), '1', -1, 0},
        {keyEvent(InputEventType::KEY_DOWN, Key::SPACE), 32, -1, 0},
        {keyEvent(InputEventType::KEY_DOWN, digitKey(0)), '0', -1, 0},
        {keyEvent(InputEventType::KEY_DOWN, digitKey(9)), '9', -1, 0},
        {keyEvent(InputEventType::KEY_DOWN, Key::LEFT), 37, -1, 0},
        {keyEvent(InputEventType::KEY_DOWN, Key::UP), 38, -1, 0},
        {keyEvent(InputEventType::KEY_DOWN, Key::RIGHT), 39, -1, 0},
        {keyEvent(InputEventType::KEY_DOWN, Key::DOWN), 40, -1, 0},
        {keyEvent(InputEventType::KEY_DOWN, Key::PAGE_UP), 33, -1, 0},
        {keyEvent(InputEventType::KEY_DOWN, Key::PAGE_DOWN), 34, -1, 0},
        {keyEvent(InputEventType::KEY_DOWN, Key::HOME), 36, -1, 0},
        {keyEvent(InputEventType::KEY_DOWN, functionKey(1)), 112, -1, 0},
        {keyEvent(InputEventType::KEY_DOWN, functionKey(12)), 123, -1, 0},
        {keyEvent(InputEventType::KEY_DOWN, padKey(0)), 96, -1, 0},
        {keyEvent(InputEventType::KEY_DOWN, padKey(9)), 105, -1, 0},
        {keyEvent(InputEventType::KEY_DOWN, Key::SHIFT), 16, -1, 0},
        {keyEvent(InputEventType::KEY_DOWN, Key::CONTROL), 17, -1, 0},
        {keyEvent(InputEventType::KEY_DOWN, Key::DELETE), 46, -1, 0},
        {keyEvent(InputEventType::KEY_DOWN, Key::MINUS), 189, -1, 0},
        {keyEvent(InputEventType::KEY_DOWN, Key::APOSTROPHE), 222, -1, 0},
        {keyEvent(InputEventType::KEY_DOWN, Key::LEFT_BRACKET), 219, -1, 0},
        {keyEvent(InputEventType::KEY_DOWN, Key::PAD_DIVIDE), 111, -1, 0},
    };
    for (const Case& c : cases) {
        QueuedWindow queued;
        queued.native->inject(c.event);
        const std::vector<Message> first = queued.pump(1);
        ASSERT_EQ(first.size(), 1u) << c.code;
        EXPECT_EQ(first[0].type, MSG_KEY_DOWN);
        EXPECT_EQ(first[0].param, c.code);
        EXPECT_EQ(first[0].extra, 0);
        const std::vector<Message> second = queued.pump(1);
        ASSERT_EQ(second.size(), c.character >= 0 ? 1u : 0u) << c.code;
        if (c.character < 0)
            continue;
        EXPECT_EQ(second[0].type, MSG_CHAR);
        EXPECT_EQ(second[0].param, c.character) << c.code;
        EXPECT_EQ(second[0].extra, c.extra) << c.code;
    }
}

// Typed text is converted to the window's code page. 'a', '~', 0xE9 and 0xFF keep their values;
// 0x20AC gives 0x80, 0x2014 gives 0x97 and 0x0178 gives 0x9F. Characters outside the page, 0x80
// itself included, become '?'.
TEST(Window, TypedTextArrivesInTheWindowsCodePageWithTheLastKeysData)
{
    struct Case {
        char32_t typed;
        int32_t character;
    };
    const Case cases[] = {
        {U'a', 'a'},
        {U'~', '~'},
        {0xE9, 0xE9} /* e acute */,
        {0xFF, 0xFF},
        {0x20AC, 0x80} /* euro */,
        {0x2014, 0x97} /* em dash */,
        {0x0178, 0x9F},
        {0x0100, '?'},
        {0x1F600, '?'},
        {0x80, '?'},
    };
    for (const Case& c : cases) {
        QueuedWindow queued;
        // The key down is a repeat, so the extra of 0x40000001 on the text message shows it takes
        // the last key's data rather than a fixed value.
        queued.native->inject(keyEvent(InputEventType::KEY_DOWN, letterKey('A'), true));
        queued.native->inject(textEvent(c.typed));
        const std::vector<Message> posted = queued.pump(2);
        ASSERT_EQ(posted.size(), 2u);
        EXPECT_EQ(posted[1].type, MSG_CHAR);
        EXPECT_EQ(posted[1].param, c.character) << static_cast<uint32_t>(c.typed);
        EXPECT_EQ(posted[1].extra, 0x40000001);
    }
}

// A quit posts MSG_QUIT with every field zero, cursor position included, even with the cursor
// moved to x 5.
TEST(Window, QuitFromThePumpPostsZeroes)
{
    QueuedWindow queued;
    queued.native->cursorX = 5;
    queued.native->inject(InputEventType::QUIT);
    const std::vector<Message> posted = queued.pump(1);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].type, MSG_QUIT);
    EXPECT_EQ(posted[0].param, 0);
    EXPECT_EQ(posted[0].extra, 0);
    EXPECT_EQ(posted[0].x, 0);
}

// Each pump takes one native event. The exposure posts nothing and only raises the repaint flag;
// the next pump posts 'A', and the B key stays pending in the native window.
TEST(Window, OneEventPerPumpAndExposureSetsTheRepaintFlag)
{
    QueuedWindow queued;
    queued.native->inject(InputEventType::EXPOSED);
    queued.native->pressKey(letterKey('A'));
    queued.native->pressKey(letterKey('B'));
    EXPECT_TRUE(queued.pump(1).empty());
    EXPECT_TRUE(queued.window.isRepaintRequested());
    const std::vector<Message> posted = queued.pump(1);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].param, 'A');
    EXPECT_EQ(queued.native->pendingEvents(), 1u);
}

// Registration follows the live window count. Destroying a window twice lowers the count once, and
// a second create on a live window makes no new native window. The class is unregistered when the
// count reaches zero.
TEST(Window, ClassIsRegisteredWithTheFirstWindowAndUnregisteredAfterTheLast)
{
    FakePlatform platform;
    {
        Window first(platform);
        Window second(platform);
        first.create("a", Helper::Rect{0, 0, 10, 10}, true, true);
        second.create("b", Helper::Rect{0, 0, 10, 10}, true, true);
        EXPECT_EQ(Window::getWindowCount(), 2);
        EXPECT_TRUE(Window::isClassRegistered());
        first.destroy();
        first.destroy();
        EXPECT_EQ(Window::getWindowCount(), 1);
        EXPECT_EQ(platform.windows.size(), 1u);
        EXPECT_TRUE(Window::isClassRegistered());
        // A second create on an existing window makes no second native window.
        second.create("c", Helper::Rect{0, 0, 10, 10}, true, true);
        EXPECT_EQ(Window::getWindowCount(), 1);
        EXPECT_EQ(platform.windowsCreated, 2);
    }
    EXPECT_EQ(Window::getWindowCount(), 0);
    EXPECT_FALSE(Window::isClassRegistered());
    EXPECT_TRUE(platform.windows.empty());
}

// Before create the cursor reads (0, 0). Afterwards, positions pass to the native window
// unchanged, negative or beyond the client included, and read back the same.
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
