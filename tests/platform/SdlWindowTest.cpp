#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/NativeMessage.h"
#include "platform/SdlPlatform.h"
#include "platform/SdlWindow.h"

// The SDL window over the dummy video driver, fed with SDL events as the desktop would send them.

namespace {

class SdlWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform.registerWindowClass();
        window = platform.createWindow();
        window->create("test", 64, 64, 200, 100, true, true);
        sdl = dynamic_cast<SdlWindow*>(window.get());
        ASSERT_NE(sdl, nullptr);
        ASSERT_NE(sdl->getSdlWindow(), nullptr);
        NativeMessage drained;
        while (window->peekMessage(drained)) {
        }
    }

    void TearDown() override
    {
        window.reset();
        platform.unregisterWindowClass();
    }

    void pushKey(Uint32 type, SDL_Scancode scancode, SDL_Keycode sym, Uint8 repeat = 0)
    {
        SDL_Event event{};
        event.type = type;
        event.key.windowID = sdl->getId();
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat;
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = sym;
        SDL_PushEvent(&event);
    }

    void pushText(const char* text)
    {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = sdl->getId();
        std::strncpy(event.text.text, text, sizeof event.text.text - 1);
        SDL_PushEvent(&event);
    }

    void pushButton(Uint32 type, Uint8 button, int x, int y)
    {
        SDL_Event event{};
        event.type = type;
        event.button.windowID = sdl->getId();
        event.button.button = button;
        event.button.x = x;
        event.button.y = y;
        SDL_PushEvent(&event);
    }

    void pushWindowEvent(Uint8 what, Uint32 windowId = 0)
    {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = windowId ? windowId : sdl->getId();
        event.window.event = what;
        SDL_PushEvent(&event);
    }

    std::vector<NativeMessage> drain()
    {
        std::vector<NativeMessage> messages;
        NativeMessage message;
        while (window->peekMessage(message))
            messages.push_back(message);
        return messages;
    }

    SdlPlatform& platform = SdlPlatform::instance();
    std::unique_ptr<NativeWindow> window;
    SdlWindow* sdl = nullptr;
};

} // namespace

TEST_F(SdlWindowTest, EscapeGivesKeyDownThenItsCharacterOnTheNextPeek)
{
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
    pushKey(SDL_KEYUP, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
    NativeMessage message;
    ASSERT_TRUE(window->peekMessage(message));
    EXPECT_EQ(message.message, WM_KEYDOWN);
    EXPECT_EQ(message.wParam, 27u);
    ASSERT_TRUE(window->peekMessage(message));
    EXPECT_EQ(message.message, WM_CHAR);
    EXPECT_EQ(message.wParam, 27u);
    ASSERT_TRUE(window->peekMessage(message));
    EXPECT_EQ(message.message, WM_KEYUP);
    EXPECT_EQ(message.wParam, 27u);
    EXPECT_FALSE(window->peekMessage(message));
}

TEST_F(SdlWindowTest, LettersComeAsUpperCaseKeysAndTypedCharacters)
{
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_P, SDLK_p);
    pushText("p");
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_P, SDLK_p, 1);
    pushText("p");
    pushKey(SDL_KEYUP, SDL_SCANCODE_P, SDLK_p);
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_LEFT, SDLK_LEFT);
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_SPACE, SDLK_SPACE);
    pushText(" ");
    std::vector<NativeMessage> messages = drain();
    const uint32_t expected[][2] = {{WM_KEYDOWN, 'P'}, {WM_CHAR, 'p'},   {WM_KEYDOWN, 'P'}, {WM_CHAR, 'p'},
                                    {WM_KEYUP, 'P'},   {WM_KEYDOWN, 37}, {WM_KEYDOWN, 32},  {WM_CHAR, 32}};
    ASSERT_EQ(messages.size(), std::size(expected));
    for (size_t i = 0; i < messages.size(); ++i) {
        EXPECT_EQ(messages[i].message, expected[i][0]) << i;
        EXPECT_EQ(messages[i].wParam, expected[i][1]) << i;
    }
    // Bit 30 tells a repeat from a first press; the character carries its key's data.
    EXPECT_EQ(messages[0].lParam & 0x40000000, 0);
    EXPECT_NE(messages[2].lParam & 0x40000000, 0);
    EXPECT_EQ(messages[3].lParam, messages[2].lParam);
}

TEST_F(SdlWindowTest, OnlyTheLeftButtonIsReportedAndMotionNever)
{
    pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 5, 6);
    pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 5, 6);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = sdl->getId();
    SDL_PushEvent(&motion);
    pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20);
    pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 11, 21);
    std::vector<NativeMessage> messages = drain();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].message, WM_LBUTTONDOWN);
    EXPECT_EQ(messages[0].wParam, MK_LBUTTON);
    EXPECT_EQ(messages[0].lParam, (20 << 16) | 10);
    EXPECT_EQ(messages[1].message, WM_LBUTTONUP);
    EXPECT_EQ(messages[1].lParam, (21 << 16) | 11);
}

TEST_F(SdlWindowTest, WindowEventsBecomeCloseActivationAndPaint)
{
    pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    pushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
    pushWindowEvent(SDL_WINDOWEVENT_MOVED);
    pushWindowEvent(SDL_WINDOWEVENT_CLOSE, sdl->getId() + 1000);
    std::vector<NativeMessage> messages = drain();
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[0].message, WM_CLOSE);
    EXPECT_EQ(messages[1].message, WM_ACTIVATE);
    EXPECT_EQ(messages[1].wParam, WA_INACTIVE);
    EXPECT_EQ(messages[2].message, WM_ACTIVATE);
    // No button is held: activation by keyboard or program.
    EXPECT_EQ(messages[2].wParam, WA_ACTIVE);
    EXPECT_EQ(messages[3].message, WM_PAINT);
}

TEST_F(SdlWindowTest, KeysWithLeftAltAreSystemKeysAndUnknownKeysAreDropped)
{
    SDL_SetModState(KMOD_LALT);
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_LALT, SDLK_LALT);
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.windowID = sdl->getId();
    event.key.keysym.scancode = SDL_SCANCODE_F4;
    event.key.keysym.sym = SDLK_F4;
    event.key.keysym.mod = KMOD_LALT;
    SDL_PushEvent(&event);
    pushText("x");
    std::vector<NativeMessage> withAlt = drain();
    SDL_SetModState(KMOD_NONE);
    EXPECT_TRUE(withAlt.empty());

    pushKey(SDL_KEYDOWN, SDL_SCANCODE_AUDIOPLAY, SDLK_AUDIOPLAY);
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_F10, SDLK_F10);
    EXPECT_TRUE(drain().empty());
}

TEST_F(SdlWindowTest, DestroyedWindowsReceiveNothingMore)
{
    Uint32 id = sdl->getId();
    window->destroy();
    pushWindowEvent(SDL_WINDOWEVENT_CLOSE, id);
    NativeMessage message;
    EXPECT_FALSE(window->peekMessage(message));
}

TEST_F(SdlWindowTest, ClientAreaIsPlacedAndMoved)
{
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(sdl->getSdlWindow(), &x, &y);
    EXPECT_EQ(x, 64);
    EXPECT_EQ(y, 64);
    window->move(100, 120, 300, 150);
    int width = 0;
    int height = 0;
    SDL_GetWindowPosition(sdl->getSdlWindow(), &x, &y);
    SDL_GetWindowSize(sdl->getSdlWindow(), &width, &height);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 120);
    EXPECT_EQ(width, 300);
    EXPECT_EQ(height, 150);
    int screenWidth = 0;
    int screenHeight = 0;
    platform.getScreenSize(screenWidth, screenHeight);
    EXPECT_EQ(screenWidth, 1024);
    EXPECT_EQ(screenHeight, 768);
}

TEST_F(SdlWindowTest, MonitorChoiceFallsBackToThePointersForAnAbsentMonitor)
{
    // The dummy driver has one monitor of 1024 x 768 at the desktop's origin.
    struct Case {
        int number;
        bool accepted;
    } cases[] = {{0, true}, {1, true}, {2, false}, {-1, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(platform.chooseScreen(c.number), c.accepted) << c.number;
        EXPECT_EQ(platform.screenIndex(), 0) << c.number;
        int x = -1;
        int y = -1;
        int width = 0;
        int height = 0;
        platform.getScreenOrigin(x, y);
        platform.getScreenSize(width, height);
        EXPECT_EQ(x, 0) << c.number;
        EXPECT_EQ(y, 0) << c.number;
        EXPECT_EQ(width, 1024) << c.number;
        EXPECT_EQ(height, 768) << c.number;
    }
    platform.chooseScreen(0);
}

TEST_F(SdlWindowTest, FillingTheScreenCoversTheMonitor)
{
    window->fillScreen();
    int x = -1;
    int y = -1;
    int width = 0;
    int height = 0;
    SDL_GetWindowPosition(sdl->getSdlWindow(), &x, &y);
    SDL_GetWindowSize(sdl->getSdlWindow(), &width, &height);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);
    EXPECT_EQ(SDL_GetWindowFlags(sdl->getSdlWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP,
              static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP));
}
