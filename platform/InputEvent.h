#pragma once

#include <cstdint>

#include "platform/Key.h"

// What happened to a window, as the program needs it. Mouse motion is not an event: the
// cursor is read when it matters.
enum class InputEventType : int32_t {
    KEY_DOWN,
    KEY_UP,
    // Text was typed: one character, a Unicode code point.
    TEXT,
    // The primary (left) mouse button.
    BUTTON_DOWN,
    BUTTON_UP,
    // The window came to the front (byClick: because it was clicked) or lost the input focus.
    ACTIVATED,
    DEACTIVATED,
    // The viewer asked to close the window; it stays until the program closes it.
    CLOSE_REQUESTED,
    // The program as a whole is asked to end.
    QUIT,
    // Part of the window was uncovered and has to be drawn again.
    EXPOSED,
};

struct InputEvent {
    InputEventType type = InputEventType::KEY_DOWN;
    // KeyDown, KeyUp.
    Key key = Key::NONE;
    // KeyDown: held down long enough to repeat; the Ctrl and Alt keys held with it.
    bool repeat = false;
    bool control = false;
    bool alt = false;
    // Text.
    char32_t character = 0;
    // Activated.
    bool byClick = false;
};
