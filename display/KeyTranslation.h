#pragma once

#include <cstdint>

#include "platform/Key.h"

// The window's key numbers and characters from the program's keys and typed text, as the
// queue messages carry them.

// The virtual-key code of a key (display/VirtualKey.h); 0 for Key::NONE.
int32_t virtualKeyCode(Key key);

// The character a key types by itself besides any text (Escape 27, Enter 13 or with Ctrl 10,
// Backspace 8 or with Ctrl 127, Tab 9, Ctrl+letter 1..26); -1 when there is none.
int32_t controlCharacter(Key key, bool control, bool alt);

// A typed character in the window's code page, Windows-1252; '?' where it has none.
int32_t windowsCharacter(char32_t character);
