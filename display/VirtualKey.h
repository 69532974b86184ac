/*
 * Holds the virtual-key codes that Window's key messages carry, which are the targets of
 * KeyTranslation's ranges and named-key table.
 */
#pragma once

#include <cstdint>

// The key numbers of key-down and key-up queue messages (Windows virtual-key codes). Letters are
// their upper-case character codes ('A' 65 .. 'Z' 90) and digits theirs ('0' 48 .. '9' 57).
constexpr int32_t VK_BACK = 8;
constexpr int32_t VK_TAB = 9;
constexpr int32_t VK_RETURN = 13;
constexpr int32_t VK_SHIFT = 16;
constexpr int32_t VK_CONTROL = 17;
constexpr int32_t VK_MENU = 18;
constexpr int32_t VK_PAUSE = 19;
constexpr int32_t VK_CAPITAL = 20;
constexpr int32_t VK_ESCAPE = 27;
constexpr int32_t VK_SPACE = 32;
constexpr int32_t VK_PRIOR = 33;
constexpr int32_t VK_NEXT = 34;
constexpr int32_t VK_END = 35;
constexpr int32_t VK_HOME = 36;
constexpr int32_t VK_LEFT = 37;
constexpr int32_t VK_UP = 38;
constexpr int32_t VK_RIGHT = 39;
constexpr int32_t VK_DOWN = 40;
constexpr int32_t VK_SNAPSHOT = 44;
constexpr int32_t VK_INSERT = 45;
constexpr int32_t VK_DELETE = 46;
constexpr int32_t VK_LWIN = 91;
constexpr int32_t VK_RWIN = 92;
constexpr int32_t VK_APPS = 93;
// Keypad digits 0 to 9 are 96 to 105, reached by adding the key's offset from PAD_0.
constexpr int32_t VK_NUMPAD0 = 96;
// 106 to 111 are the keypad operators; 108 has no constant here.
constexpr int32_t VK_MULTIPLY = 106;
constexpr int32_t VK_ADD = 107;
constexpr int32_t VK_SUBTRACT = 109;
constexpr int32_t VK_DECIMAL = 110;
constexpr int32_t VK_DIVIDE = 111;
// F1 to F12 are 112 to 123, reached by adding the key's offset from F1.
constexpr int32_t VK_F1 = 112;
constexpr int32_t VK_NUMLOCK = 144;
constexpr int32_t VK_SCROLL = 145;
// The OEM codes name physical keys; the characters beside them are those on a US layout.
constexpr int32_t VK_OEM_1 = 186;    // ;:
constexpr int32_t VK_OEM_PLUS = 187; // =+
constexpr int32_t VK_OEM_COMMA = 188;
constexpr int32_t VK_OEM_MINUS = 189;
constexpr int32_t VK_OEM_PERIOD = 190;
constexpr int32_t VK_OEM_2 = 191; // /?
constexpr int32_t VK_OEM_3 = 192; // `~
constexpr int32_t VK_OEM_4 = 219; // [{
constexpr int32_t VK_OEM_5 = 220; // backslash |
constexpr int32_t VK_OEM_6 = 221; // ]}
constexpr int32_t VK_OEM_7 = 222; // '"
