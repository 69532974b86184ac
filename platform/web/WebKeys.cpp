/*
 * Maps a DOM KeyboardEvent code to the program's Key. Letters, top-row digits, keypad digits and
 * F1 to F12 are parsed from their prefix and number. Every other code is looked up in NAMED by
 * exact match. Both Enter keys fold to one Key, and so do both Shifts, both Controls and both
 * Alts, while the two Meta keys stay apart. A code matched by neither gives Key::NONE.
 */
#include "platform/web/WebKeys.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

using Named = std::pair<std::string_view, Key>;

// The codes of keys with a place of their own; letters, digits, F-keys and the pad's digits
// follow their prefix below.
constexpr std::array NAMED = {
    Named{"Backspace", Key::BACKSPACE},
    Named{"Tab", Key::TAB},
    Named{"Enter", Key::ENTER},
    Named{"NumpadEnter", Key::ENTER},
    Named{"ShiftLeft", Key::SHIFT},
    Named{"ShiftRight", Key::SHIFT},
    Named{"ControlLeft", Key::CONTROL},
    Named{"ControlRight", Key::CONTROL},
    Named{"AltLeft", Key::ALT},
    Named{"AltRight", Key::ALT},
    Named{"Pause", Key::PAUSE},
    Named{"CapsLock", Key::CAPS_LOCK},
    Named{"Escape", Key::ESCAPE},
    Named{"Space", Key::SPACE},
    Named{"PageUp", Key::PAGE_UP},
    Named{"PageDown", Key::PAGE_DOWN},
    Named{"End", Key::END},
    Named{"Home", Key::HOME},
    Named{"ArrowLeft", Key::LEFT},
    Named{"ArrowUp", Key::UP},
    Named{"ArrowRight", Key::RIGHT},
    Named{"ArrowDown", Key::DOWN},
    Named{"PrintScreen", Key::PRINT_SCREEN},
    Named{"Insert", Key::INSERT},
    Named{"Delete", Key::DELETE},
    Named{"MetaLeft", Key::LEFT_SYSTEM},
    Named{"MetaRight", Key::RIGHT_SYSTEM},
    Named{"ContextMenu", Key::MENU},
    Named{"NumpadMultiply", Key::PAD_MULTIPLY},
    Named{"NumpadAdd", Key::PAD_ADD},
    Named{"NumpadSubtract", Key::PAD_SUBTRACT},
    Named{"NumpadDecimal", Key::PAD_DECIMAL},
    Named{"NumpadDivide", Key::PAD_DIVIDE},
    Named{"NumLock", Key::NUM_LOCK},
    Named{"ScrollLock", Key::SCROLL_LOCK},
    Named{"Semicolon", Key::SEMICOLON},
    Named{"Equal", Key::EQUALS},
    Named{"Comma", Key::COMMA},
    Named{"Minus", Key::MINUS},
    Named{"Period", Key::PERIOD},
    Named{"Slash", Key::SLASH},
    Named{"Backquote", Key::GRAVE},
    Named{"BracketLeft", Key::LEFT_BRACKET},
    Named{"Backslash", Key::BACKSLASH},
    Named{"BracketRight", Key::RIGHT_BRACKET},
    Named{"Quote", Key::APOSTROPHE},
};

// The number after prefix in code when it is first..last, else -1.
int numbered(std::string_view code, std::string_view prefix, int first, int last)
{
    // The code must be longer than its prefix, so a bare "F" or "Digit" never matches.
    if (code.size() <= prefix.size() || code.substr(0, prefix.size()) != prefix)
        return -1;
    int number = 0;
    for (const char c : code.substr(prefix.size())) {
        // Stops once the number already passes last, so a long run of digits cannot grow without
        // end. For "F1234" the check trips at the '4', with the number already 123.
        if (c < '0' || c > '9' || number > last)
            return -1;
        number = number * 10 + (c - '0');
    }
    // Leading zeros pass here: "F01" parses to 1.
    return number >= first && number <= last ? number : -1;
}

} // namespace

Key keyFromDomCode(std::string_view code)
{
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
        return letterKey(code[3]);
    // The size check allows one digit only. "Digit07" parses to 7 but is 7 characters long, so it
    // falls through to the table and gives NONE.
    if (const int digit = numbered(code, "Digit", 0, 9); digit >= 0 && code.size() == 6)
        return digitKey(digit);
    // "NumpadEnter" and "NumpadAdd" give -1 at their first letter, so they reach the table.
    if (const int digit = numbered(code, "Numpad", 0, 9); digit >= 0 && code.size() == 7)
        return padKey(digit);
    // There is no size check here, so "F01" is taken as F1 too.
    if (const int number = numbered(code, "F", 1, 12); number >= 1)
        return functionKey(number);
    // A linear search in which the first entry with the exact, case-sensitive code wins.
    const auto* found =
        std::find_if(NAMED.begin(), NAMED.end(), [&](const Named& named) { return named.first == code; });
    return found != NAMED.end() ? found->second : Key::NONE;
}
