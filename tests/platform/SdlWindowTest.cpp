/*
 * Drives one SdlWindow, opened through the SdlPlatform singleton, by pushing hand-built SDL events
 * into SDL's queue and collecting what the window's pollEvent hands back as InputEvents. The tests
 * check how key, text, button and window events are translated, dropped and kept in order. SetUp
 * opens the window and then drains it, so each test sees only the events it pushed; every helper
 * stamps its event with this window's id. Other tests read the window's position, size and flags
 * back through SDL, and ask the platform for the monitor's origin and size.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/sdl/SdlPlatform.h"
#include "platform/sdl/SdlWindow.h"

// The SDL window over the dummy video driver, fed with SDL events as the desktop would send them.

namespace {

class SdlWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The two 64s are the position that ClientAreaIsPlacedAndMoved expects to read back before
        // any move.
        window = platform.openWindow(NativeWindowPlacement{"test", 64, 64, 200, 100, true, true});
        // If the platform returns some other NativeWindow type, the cast yields null; the fatal
        // assertion then ends SetUp, and gtest skips the test body.
        sdl = dynamic_cast<SdlWindow*>(window.get());
        ASSERT_NE(sdl, nullptr);
        ASSERT_NE(sdl->getSdlWindow(), nullptr);
        // Discards whatever opening the window queued, so the exact event counts asserted below
        // cover only what each test pushes.
        drain();
    }

    // Destroys the window before the next test's SetUp opens another; the platform singleton
    // itself lives on across tests.
    void TearDown() override { window.reset(); }

    // The pressed or released state follows from the event type, and the modifier mask stays zero
    // from the value-initialised event. A repeat of 1 marks an auto-repeated key down.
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
        // Copies at most one byte less than the buffer, so the zeroed event keeps a terminator;
        // longer text is cut short.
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

    // A windowId of 0 means this window; a non-zero id lets a test address a window that is gone
    // or never existed.
    void pushWindowEvent(Uint8 what, Uint32 windowId = 0)
    {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = windowId ? windowId : sdl->getId();
        event.window.event = what;
        SDL_PushEvent(&event);
    }

    // Pulls events until pollEvent reports none left, keeping them in the order the window
    // produced them.
    std::vector<InputEvent> drain()
    {
        std::vector<InputEvent> events;
        InputEvent event;
        while (window->pollEvent(event))
            events.push_back(event);
        return events;
    }

    // A reference to a process-wide instance, so a screen choice made in one test carries into the
    // next.
    SdlPlatform& platform = SdlPlatform::instance();
    std::unique_ptr<NativeWindow> window;
    SdlWindow* sdl = nullptr;
};

} // namespace

TEST_F(SdlWindowTest, EscapeGivesItsKeyDownAndUpAndNoText)
{
    // The character Escape types is the window's to make, from the key.
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
    pushKey(SDL_KEYUP, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
    const std::vector<InputEvent> events = drain();
    // Exactly two events: no TEXT event comes out, because no SDL_TEXTINPUT was pushed.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, InputEventType::KEY_DOWN);
    EXPECT_EQ(events[0].key, Key::ESCAPE);
    EXPECT_FALSE(events[0].control);
    EXPECT_EQ(events[1].type, InputEventType::KEY_UP);
    EXPECT_EQ(events[1].key, Key::ESCAPE);
}

TEST_F(SdlWindowTest, LettersComeAsKeysAndTypedCharacters)
{
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_P, SDLK_p);
    pushText("p");
    // The same key again with repeat set to 1, which must come out as a KEY_DOWN with repeat true.
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_P, SDLK_p, 1);
    // One SDL_TEXTINPUT holding two characters gives two TEXT events, one per code point; its last
    // three bytes decode to 0x20AC.
    pushText("p\xE2\x82\xAC");
    pushKey(SDL_KEYUP, SDL_SCANCODE_P, SDLK_p);
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_LEFT, SDLK_LEFT);
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_SPACE, SDLK_SPACE);
    pushText(" ");
    const std::vector<InputEvent> events = drain();
    // Key events carry character 0, and TEXT events carry Key::NONE and repeat false.
    struct Expected {
        InputEventType type;
        Key key;
        char32_t character;
        bool repeat;
    };
    const Expected expected[] = {
        {InputEventType::KEY_DOWN, letterKey('P'), 0, false}, {InputEventType::TEXT, Key::NONE, U'p', false},
        {InputEventType::KEY_DOWN, letterKey('P'), 0, true},  {InputEventType::TEXT, Key::NONE, U'p', false},
        {InputEventType::TEXT, Key::NONE, 0x20AC, false},     {InputEventType::KEY_UP, letterKey('P'), 0, false},
        {InputEventType::KEY_DOWN, Key::LEFT, 0, false},      {InputEventType::KEY_DOWN, Key::SPACE, 0, false},
        {InputEventType::TEXT, Key::NONE, U' ', false},
    };
    // The events match the pushes one for one and in order. LEFT has no text of its own, and SPACE
    // gets its U' ' only from the pushed text.
    ASSERT_EQ(events.size(), std::size(expected));
    for (size_t i = 0; i < events.size(); ++i) {
        // The streamed index names the failing entry in gtest's message.
        EXPECT_EQ(events[i].type, expected[i].type) << i;
        EXPECT_EQ(events[i].key, expected[i].key) << i;
        EXPECT_EQ(events[i].character, expected[i].character) << i;
        EXPECT_EQ(events[i].repeat, expected[i].repeat) << i;
    }
}

TEST_F(SdlWindowTest, ControlAndAltAreCarriedWithTheKey)
{
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.windowID = sdl->getId();
    event.key.keysym.scancode = SDL_SCANCODE_C;
    event.key.keysym.sym = SDLK_c;
    // Only the right-hand modifiers are set here; left Alt behaves differently, as
    // KeysWithLeftAltAreSystemKeysAndUnknownKeysAreDropped shows.
    event.key.keysym.mod = KMOD_RCTRL | KMOD_RALT;
    SDL_PushEvent(&event);
    const std::vector<InputEvent> events = drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].key, letterKey('C'));
    EXPECT_TRUE(events[0].control);
    EXPECT_TRUE(events[0].alt);
}

TEST_F(SdlWindowTest, OnlyTheLeftButtonIsReportedAndMotionNever)
{
    pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 5, 6);
    pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 5, 6);
    // A motion event with only its window id set, placed between the button pairs.
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = sdl->getId();
    SDL_PushEvent(&motion);
    pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20);
    pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 11, 21);
    const std::vector<InputEvent> events = drain();
    // The right button's down and up and the motion produce nothing, leaving only the left
    // button's pair.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, InputEventType::BUTTON_DOWN);
    EXPECT_EQ(events[1].type, InputEventType::BUTTON_UP);
}

TEST_F(SdlWindowTest, WindowEventsBecomeCloseActivationAndExposure)
{
    pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    pushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
    // A move is not reported, so six pushes give four events.
    pushWindowEvent(SDL_WINDOWEVENT_MOVED);
    // An id 1000 past this window's names no open window, so its close request is dropped rather
    // than delivered here.
    pushWindowEvent(SDL_WINDOWEVENT_CLOSE, sdl->getId() + 1000);
    const std::vector<InputEvent> events = drain();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].type, InputEventType::CLOSE_REQUESTED);
    EXPECT_EQ(events[1].type, InputEventType::DEACTIVATED);
    EXPECT_EQ(events[2].type, InputEventType::ACTIVATED);
    // No button is held: activation by keyboard or program.
    EXPECT_FALSE(events[2].byClick);
    EXPECT_EQ(events[3].type, InputEventType::EXPOSED);
    // The window also counts exposures, and one EXPOSED event was pushed.
    EXPECT_EQ(sdl->getExposures(), 1u);
}

TEST_F(SdlWindowTest, KeysWithLeftAltAreSystemKeysAndUnknownKeysAreDropped)
{
    // Sets SDL's own modifier state as well as the event's mask. With left Alt held, the Alt key
    // itself, Alt+F4 and the typed text all yield nothing.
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
    const std::vector<InputEvent> withAlt = drain();
    // Cleared before the expectation, so even a failure here does not leave Alt held for the tests
    // that follow.
    SDL_SetModState(KMOD_NONE);
    EXPECT_TRUE(withAlt.empty());

    // A media key and F10 both come back as nothing, even with no modifier held.
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_AUDIOPLAY, SDLK_AUDIOPLAY);
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_F10, SDLK_F10);
    EXPECT_TRUE(drain().empty());
}

TEST_F(SdlWindowTest, ClosedWindowsReceiveNothingMore)
{
    const Uint32 id = sdl->getId();
    // A second live window is there to show that the dead window's event is not redirected to it.
    std::unique_ptr<NativeWindow> other = platform.openWindow(NativeWindowPlacement{"other", 64, 64, 10, 10});
    window.reset();
    // Pushed after the window with this id is destroyed.
    pushWindowEvent(SDL_WINDOWEVENT_CLOSE, id);
    InputEvent event;
    // Neither lost in SDL's queue nor handed to another window.
    EXPECT_FALSE(other->pollEvent(event));
}

TEST_F(SdlWindowTest, ClientAreaIsPlacedAndMoved)
{
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(sdl->getSdlWindow(), &x, &y);
    EXPECT_EQ(x, 64);
    EXPECT_EQ(y, 64);
    // The arguments are x, y, width and height, as the four checks below read them back.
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
    // The dummy driver's single monitor is 1024 x 768.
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
    // Restores the choice, since the singleton platform outlives this test.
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
    // Masks the flags and compares with the full value, so every bit of
    // SDL_WINDOW_FULLSCREEN_DESKTOP must be set.
    EXPECT_EQ(SDL_GetWindowFlags(sdl->getSdlWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP,
              static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP));
}
