/*
 * Receives the browser's keyboard and mouse events through Emscripten's HTML5 callbacks and turns
 * them into InputEvents pushed to the live WebWindow. It also opens windows and answers screen
 * questions from the viewport. Keys are heard on the whole document, the mouse only on the canvas
 * #screen. Pointer positions go through the display's last placement into frame pixels. While no
 * window is live, input is dropped and keys are left to the browser.
 */
#include "platform/web/WebPlatform.h"

#include <emscripten/html5.h>

#include <cmath>
#include <cstring>

#include "platform/web/WebKeys.h"
#include "platform/web/WebPage.h"
#include "platform/web/WebWindow.h"

namespace {

constexpr const char* CANVAS = "#screen";

// The first code point of UTF-8 text when the text is that one character, else 0.
char32_t singleCharacter(const char* text)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    const size_t length = std::strlen(text);
    if (length == 0)
        return 0;
    int size = 1;
    char32_t value = bytes[0];
    // The lead byte gives the length and its payload bits: 0xF0 and up starts 4 bytes, 0xE0 up 3
    // and 0xC0 up 2. A byte from 0x80 to 0xBF cannot start a character.
    if (bytes[0] >= 0xF0) {
        size = 4;
        value = bytes[0] & 0x07u;
    } else if (bytes[0] >= 0xE0) {
        size = 3;
        value = bytes[0] & 0x0Fu;
    } else if (bytes[0] >= 0xC0) {
        size = 2;
        value = bytes[0] & 0x1Fu;
    } else if (bytes[0] >= 0x80) {
        return 0;
    }
    // The text must be exactly one sequence. "é" (0xC3 0xA9) gives 0xE9, while "Enter" or "ab"
    // gives 0.
    if (static_cast<size_t>(size) != length)
        return 0;
    for (int i = 1; i < size; ++i)
        value = (value << 6) | (bytes[i] & 0x3Fu);
    // Control characters are no text: the keys that type them are told as keys.
    return value >= 0x20 && value != 0x7F ? value : 0;
}

// Emscripten prevents the browser's default action when the callback returns true, for key up as
// well as key down.
EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* event, void* data)
{
    return static_cast<WebPlatform*>(data)->keyEvent(type == EMSCRIPTEN_EVENT_KEYDOWN, event->code, event->key,
                                                     event->repeat != 0, event->ctrlKey != 0, event->altKey != 0,
                                                     event->metaKey != 0);
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* event, void* data)
{
    int button = 0;
    // Only the main button counts: 1 for a press, -1 for a release, and 0 for a move or any other
    // button.
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN && event->button == 0)
        button = 1;
    else if (type == EMSCRIPTEN_EVENT_MOUSEUP && event->button == 0)
        button = -1;
    static_cast<WebPlatform*>(data)->pointerEvent(event->targetX, event->targetY, button);
    // Returns false every time, so the browser's own handling of mouse events is left in place.
    return EM_FALSE;
}

} // namespace

WebPlatform::WebPlatform()
{
    // this is passed as user data and cast back in onKey and onMouse, so the object must stay at
    // this address while the handlers are set.
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, onKey);
    emscripten_set_mousemove_callback(CANVAS, this, EM_TRUE, onMouse);
    emscripten_set_mousedown_callback(CANVAS, this, EM_TRUE, onMouse);
    emscripten_set_mouseup_callback(CANVAS, this, EM_TRUE, onMouse);
}

std::unique_ptr<NativeWindow> WebPlatform::openWindow(const NativeWindowPlacement& placement)
{
    return std::make_unique<WebWindow>(*this, placement);
}

void WebPlatform::getScreenSize(int& width, int& height) { WebPage::viewportSize(width, height); }

void WebPlatform::getScreenOrigin(int& x, int& y) { x = y = 0; }

// Only numbers up to 1 are accepted, since the page has one viewport.
bool WebPlatform::chooseScreen(int number) { return number <= 1; }

void WebPlatform::detach(const WebWindow* window)
{
    // Only the live window is forgotten. Detaching any other leaves live alone.
    if (live == window)
        live = nullptr;
}

bool WebPlatform::keyEvent(bool down, const char* code, const char* key, bool repeat, bool control, bool alt, bool meta)
{
    // The browser's own shortcuts (with Ctrl or Cmd, and the F-keys: reload, full screen, tools)
    // stay the browser's.
    const Key mapped = keyFromDomCode(code);
    // Returning false here leaves the key to the browser, and so does having no live window. Alt
    // is not in this test, so Alt combinations reach the show.
    if (meta || control || keyBetween(mapped, Key::F1, Key::F12) || !live)
        return false;
    // A code with no Key can still type text. Only its key event is skipped.
    if (mapped != Key::NONE) {
        InputEvent event;
        event.type = down ? InputEventType::KEY_DOWN : InputEventType::KEY_UP;
        event.key = mapped;
        event.repeat = repeat;
        event.control = control;
        event.alt = alt;
        live->push(event);
    }
    // Text comes only on key down, and auto-repeat types the character again because repeat is not
    // checked.
    if (down) {
        if (const char32_t character = singleCharacter(key)) {
            InputEvent text;
            text.type = InputEventType::TEXT;
            text.character = character;
            live->push(text);
        }
    }
    // Scrolling, and the focus moved by Tab, would take the keys from the show.
    return true;
}

void WebPlatform::pointerEvent(double cssX, double cssY, int button)
{
    if (!live)
        return;
    // targetX and targetY are CSS pixels from the canvas's corner. Multiplied by the device ratio
    // and floored, they become the device pixels the placement uses: 100.7 at ratio 2 gives 201.
    const double ratio = WebPage::pixelRatio();
    int x = 0, y = 0;
    display.toFrame(static_cast<int>(std::floor(cssX * ratio)), static_cast<int>(std::floor(cssY * ratio)), x, y);
    live->setCursor(x, y);
    // The cursor is set on every move, press and release. A press or release then also pushes its
    // button event.
    if (button != 0)
        live->push(InputEvent{button > 0 ? InputEventType::BUTTON_DOWN : InputEventType::BUTTON_UP});
}
