/*
 * Translates the program's Key values and typed characters into the numbers the queue messages
 * carry. Virtual-key codes come from range arithmetic or a table of named keys, control characters
 * from the key and its modifiers, and Windows-1252 codes from the typed Unicode character. The
 * functions keep no state; 0, -1 or '?' marks a key or character with no translation.
 */
#include "display/KeyTranslation.h"

#include <array>
#include <utility>

#include "display/Message.h"
#include "display/VirtualKey.h"

namespace {

// Keys whose codes follow no range.
constexpr std::array<std::pair<Key, int32_t>, 42> NAMED = {{
    {Key::BACKSPACE, VK_BACK},
    {Key::TAB, VK_TAB},
    {Key::ENTER, VK_RETURN},
    {Key::SHIFT, VK_SHIFT},
    {Key::CONTROL, VK_CONTROL},
    {Key::ALT, VK_MENU},
    {Key::PAUSE, VK_PAUSE},
    {Key::CAPS_LOCK, VK_CAPITAL},
    {Key::ESCAPE, VK_ESCAPE},
    {Key::SPACE, VK_SPACE},
    {Key::PAGE_UP, VK_PRIOR},
    {Key::PAGE_DOWN, VK_NEXT},
    {Key::END, VK_END},
    {Key::HOME, VK_HOME},
    {Key::LEFT, VK_LEFT},
    {Key::UP, VK_UP},
    {Key::RIGHT, VK_RIGHT},
    {Key::DOWN, VK_DOWN},
    {Key::PRINT_SCREEN, VK_SNAPSHOT},
    {Key::INSERT, VK_INSERT},
    {Key::DELETE, VK_DELETE},
    {Key::LEFT_SYSTEM, VK_LWIN},
    {Key::RIGHT_SYSTEM, VK_RWIN},
    {Key::MENU, VK_APPS},
    {Key::NUM_LOCK, VK_NUMLOCK},
    {Key::SCROLL_LOCK, VK_SCROLL},
    {Key::SEMICOLON, VK_OEM_1},
    {Key::EQUALS, VK_OEM_PLUS},
    {Key::COMMA, VK_OEM_COMMA},
    {Key::MINUS, VK_OEM_MINUS},
    {Key::PERIOD, VK_OEM_PERIOD},
    {Key::SLASH, VK_OEM_2},
    {Key::GRAVE, VK_OEM_3},
    {Key::LEFT_BRACKET, VK_OEM_4},
    {Key::BACKSLASH, VK_OEM_5},
    {Key::RIGHT_BRACKET, VK_OEM_6},
    {Key::APOSTROPHE, VK_OEM_7},
    {Key::PAD_MULTIPLY, VK_MULTIPLY},
    {Key::PAD_ADD, VK_ADD},
    {Key::PAD_SUBTRACT, VK_SUBTRACT},
    {Key::PAD_DECIMAL, VK_DECIMAL},
    {Key::PAD_DIVIDE, VK_DIVIDE},
}};

// Counts enumerators from first, so each range below maps correctly only if its enumerators are
// consecutive in Key; F3 gives 2, and so VK_F1 + 2 = 114.
int32_t offset(Key key, Key first) { return static_cast<int32_t>(key) - static_cast<int32_t>(first); }

// Windows-1252 bytes 0x80-0x9F and the characters they stand for (0 where undefined).
constexpr uint16_t CP1252_HIGH[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

} // namespace

int32_t virtualKeyCode(Key key)
{
    // Letters are their upper-case character codes and digits theirs.
    if (keyBetween(key, Key::A, Key::Z))
        return 'A' + offset(key, Key::A);
    if (keyBetween(key, Key::DIGIT_0, Key::DIGIT_9))
        return '0' + offset(key, Key::DIGIT_0);
    if (keyBetween(key, Key::F1, Key::F12))
        return VK_F1 + offset(key, Key::F1);
    if (keyBetween(key, Key::PAD_0, Key::PAD_9))
        return VK_NUMPAD0 + offset(key, Key::PAD_0);
    // A linear search over the 42 named keys; a key in no range and not listed gives 0, which
    // Window takes as no key message.
    for (const auto& [named, code] : NAMED)
        if (named == key)
            return code;
    return 0;
}

int32_t controlCharacter(Key key, bool control, bool alt)
{
    switch (key) {
    case Key::ESCAPE: return CHARACTER_ESCAPE;
    // Modifiers matter only here: Escape is 27 with any of them, and Ctrl+Tab types nothing.
    case Key::ENTER: return control ? 10 : 13;
    case Key::BACKSPACE: return control ? 127 : 8;
    case Key::TAB: return control ? -1 : 9;
    default: break;
    }
    // With Alt also down, a letter types nothing; Ctrl+C gives offset 2 + 1 = 3.
    if (control && !alt && keyBetween(key, Key::A, Key::Z))
        return offset(key, Key::A) + 1;
    return -1;
}

int32_t windowsCharacter(char32_t character)
{
    // Below 0x80 and from 0xA0 to 0xFF the code page agrees with the character's own value, so
    // U+00E9 gives 0xE9.
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF))
        return static_cast<int32_t>(character);
    // Otherwise the table's index gives the byte 0x80 + i; zero entries are skipped so they match
    // nothing, and characters from 0x80 to 0x9F or beyond 0xFF that are not listed become '?'
    // (63).
    for (int i = 0; i < 32; ++i)
        if (CP1252_HIGH[i] != 0 && CP1252_HIGH[i] == character)
            return 0x80 + i;
    return '?';
}
