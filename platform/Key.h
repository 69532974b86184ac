#pragma once

#include <cstdint>

// The keys the program tells apart, named for what is printed on them. Letters and digits
// are by what they type (the keyboard layout decides), the rest by their place.
enum class Key : int32_t {
    NONE = 0,
    BACKSPACE,
    TAB,
    ENTER,
    SHIFT,
    CONTROL,
    ALT,
    PAUSE,
    CAPS_LOCK,
    ESCAPE,
    SPACE,
    PAGE_UP,
    PAGE_DOWN,
    END,
    HOME,
    LEFT,
    UP,
    RIGHT,
    DOWN,
    PRINT_SCREEN,
    INSERT,
    DELETE,
    LEFT_SYSTEM,
    RIGHT_SYSTEM,
    MENU,
    NUM_LOCK,
    SCROLL_LOCK,
    SEMICOLON,
    EQUALS,
    COMMA,
    MINUS,
    PERIOD,
    SLASH,
    GRAVE,
    LEFT_BRACKET,
    BACKSLASH,
    RIGHT_BRACKET,
    APOSTROPHE,
    PAD_MULTIPLY,
    PAD_ADD,
    PAD_SUBTRACT,
    PAD_DECIMAL,
    PAD_DIVIDE,
    PAD_0,
    PAD_9 = PAD_0 + 9,
    F1,
    F12 = F1 + 11,
    A,
    Z = A + 25,
    DIGIT_0,
    DIGIT_9 = DIGIT_0 + 9,
};

// The key of a letter 'A'..'Z' (either case), a digit '0'..'9', F1..F12 or the keypad's 0..9.
constexpr Key letterKey(char letter)
{
    const int upper = letter >= 'a' && letter <= 'z' ? letter - 'a' + 'A' : letter;
    return static_cast<Key>(static_cast<int32_t>(Key::A) + (upper - 'A'));
}
constexpr Key digitKey(int digit) { return static_cast<Key>(static_cast<int32_t>(Key::DIGIT_0) + digit); }
constexpr Key functionKey(int number) { return static_cast<Key>(static_cast<int32_t>(Key::F1) + number - 1); }
constexpr Key padKey(int digit) { return static_cast<Key>(static_cast<int32_t>(Key::PAD_0) + digit); }
// Whether a key lies in the inclusive range first..last of the list above.
constexpr bool keyBetween(Key key, Key first, Key last) { return key >= first && key <= last; }
