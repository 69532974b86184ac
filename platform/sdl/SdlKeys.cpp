/*
 * Turns SDL keyboard input into the program's keys and characters. keyFromSdl tries the key symbol
 * first for letters, then ranges and a table over the physical scancode, and gives Key::NONE for
 * anything unmapped. codePointsFromUtf8 walks the bytes one sequence at a time and skips any byte
 * that cannot start or continue a sequence.
 */
#include "platform/sdl/SdlKeys.h"

Key keyFromSdl(const SDL_Keysym& key)
{
    // The symbol comes first so letters follow the active layout; SDLK_a..SDLK_z are contiguous,
    // so SDLK_c gives 'A' + 2 = 'C'.
    if (key.sym >= SDLK_a && key.sym <= SDLK_z)
        return letterKey(static_cast<char>('A' + (key.sym - SDLK_a)));
    // A symbol outside a..z, as on a non-Latin layout, still yields a letter from the key's
    // physical position.
    SDL_Scancode code = key.scancode;
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
        return letterKey(static_cast<char>('A' + (code - SDL_SCANCODE_A)));
    // SDL numbers scancodes 1 to 9 before 0, so 0 is left to the switch; SDL_SCANCODE_5 gives
    // digitKey(1 + 4) = 5.
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
        return digitKey(1 + (code - SDL_SCANCODE_1));
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12)
        return functionKey(1 + (code - SDL_SCANCODE_F1));
    // The keypad has the same order, so PAD_0 is also in the switch.
    if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9)
        return padKey(1 + (code - SDL_SCANCODE_KP_1));
    // Left and right modifiers, and both Enter keys, fold into one Key each.
    switch (code) {
    case SDL_SCANCODE_0: return Key::DIGIT_0;
    case SDL_SCANCODE_KP_0: return Key::PAD_0;
    case SDL_SCANCODE_BACKSPACE: return Key::BACKSPACE;
    case SDL_SCANCODE_TAB: return Key::TAB;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return Key::ENTER;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT: return Key::SHIFT;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL: return Key::CONTROL;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT: return Key::ALT;
    case SDL_SCANCODE_PAUSE: return Key::PAUSE;
    case SDL_SCANCODE_CAPSLOCK: return Key::CAPS_LOCK;
    case SDL_SCANCODE_ESCAPE: return Key::ESCAPE;
    case SDL_SCANCODE_SPACE: return Key::SPACE;
    case SDL_SCANCODE_PAGEUP: return Key::PAGE_UP;
    case SDL_SCANCODE_PAGEDOWN: return Key::PAGE_DOWN;
    case SDL_SCANCODE_END: return Key::END;
    case SDL_SCANCODE_HOME: return Key::HOME;
    case SDL_SCANCODE_LEFT: return Key::LEFT;
    case SDL_SCANCODE_UP: return Key::UP;
    case SDL_SCANCODE_RIGHT: return Key::RIGHT;
    case SDL_SCANCODE_DOWN: return Key::DOWN;
    case SDL_SCANCODE_PRINTSCREEN: return Key::PRINT_SCREEN;
    case SDL_SCANCODE_INSERT: return Key::INSERT;
    case SDL_SCANCODE_DELETE: return Key::DELETE;
    case SDL_SCANCODE_LGUI: return Key::LEFT_SYSTEM;
    case SDL_SCANCODE_RGUI: return Key::RIGHT_SYSTEM;
    case SDL_SCANCODE_APPLICATION: return Key::MENU;
    case SDL_SCANCODE_KP_MULTIPLY: return Key::PAD_MULTIPLY;
    case SDL_SCANCODE_KP_PLUS: return Key::PAD_ADD;
    case SDL_SCANCODE_KP_MINUS: return Key::PAD_SUBTRACT;
    case SDL_SCANCODE_KP_PERIOD: return Key::PAD_DECIMAL;
    case SDL_SCANCODE_KP_DIVIDE: return Key::PAD_DIVIDE;
    case SDL_SCANCODE_NUMLOCKCLEAR: return Key::NUM_LOCK;
    case SDL_SCANCODE_SCROLLLOCK: return Key::SCROLL_LOCK;
    case SDL_SCANCODE_SEMICOLON: return Key::SEMICOLON;
    case SDL_SCANCODE_EQUALS: return Key::EQUALS;
    case SDL_SCANCODE_COMMA: return Key::COMMA;
    case SDL_SCANCODE_MINUS: return Key::MINUS;
    case SDL_SCANCODE_PERIOD: return Key::PERIOD;
    case SDL_SCANCODE_SLASH: return Key::SLASH;
    case SDL_SCANCODE_GRAVE: return Key::GRAVE;
    case SDL_SCANCODE_LEFTBRACKET: return Key::LEFT_BRACKET;
    case SDL_SCANCODE_BACKSLASH: return Key::BACKSLASH;
    case SDL_SCANCODE_RIGHTBRACKET: return Key::RIGHT_BRACKET;
    case SDL_SCANCODE_APOSTROPHE: return Key::APOSTROPHE;
    default: return Key::NONE;
    }
}

std::vector<char32_t> codePointsFromUtf8(const std::string& text)
{
    std::vector<char32_t> characters;
    size_t i = 0;
    while (i < text.size()) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        // Length from the lead byte's high bits: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3,
        // 11110xxx is 4; a continuation byte 10xxxxxx, or 0xF8 and above, gives 0.
        int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        // A bad lead, or a sequence cut off by the end of the text, drops just that byte.
        if (length == 0 || i + length > text.size()) {
            ++i;
            continue;
        }
        // The mask keeps the lead's payload bits: for length 3, 0x7F >> 3 = 0x0F keeps the low
        // four of 1110xxxx.
        uint32_t codePoint = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            unsigned char next = static_cast<unsigned char>(text[i + k]);
            // Each continuation must be 10xxxxxx and adds six bits; E2 82 AC gives (0x2 << 12) |
            // (0x02 << 6) | 0x2C = 0x20AC.
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        // Only the lead is dropped, so the bytes after it are read again as possible leads.
        if (!valid) {
            ++i;
            continue;
        }
        characters.push_back(static_cast<char32_t>(codePoint));
        i += length;
    }
    return characters;
}
