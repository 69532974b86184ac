#include <gtest/gtest.h>

#include "platform/SdlKeys.h"

namespace {

SDL_Keysym key(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE)
{
    SDL_Keysym k{};
    k.scancode = scancode;
    k.sym = sym;
    k.mod = mod;
    return k;
}

} // namespace

TEST(SdlKeys, VirtualKeyCodesAreWindowsOwn)
{
    struct Case {
        SDL_Keysym key;
        int32_t code;
    };
    const Case cases[] = {
        {key(SDL_SCANCODE_A, SDLK_a), 'A'},
        {key(SDL_SCANCODE_P, SDLK_p, KMOD_SHIFT), 'P'},
        // Layouts move letters: the typed letter decides, as it does there.
        {key(SDL_SCANCODE_Q, SDLK_a), 'A'},
        {key(SDL_SCANCODE_Z, SDLK_UNKNOWN), 'Z'},
        {key(SDL_SCANCODE_1, SDLK_AMPERSAND), '1'},
        {key(SDL_SCANCODE_0, SDLK_0), '0'},
        {key(SDL_SCANCODE_SPACE, SDLK_SPACE), 32},
        {key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), 27},
        {key(SDL_SCANCODE_RETURN, SDLK_RETURN), 13},
        {key(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER), 13},
        {key(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE), 8},
        {key(SDL_SCANCODE_TAB, SDLK_TAB), 9},
        {key(SDL_SCANCODE_LEFT, SDLK_LEFT), 37},
        {key(SDL_SCANCODE_UP, SDLK_UP), 38},
        {key(SDL_SCANCODE_RIGHT, SDLK_RIGHT), 39},
        {key(SDL_SCANCODE_DOWN, SDLK_DOWN), 40},
        {key(SDL_SCANCODE_F1, SDLK_F1), 112},
        {key(SDL_SCANCODE_F12, SDLK_F12), 123},
        {key(SDL_SCANCODE_KP_0, SDLK_KP_0), 96},
        {key(SDL_SCANCODE_KP_9, SDLK_KP_9), 105},
        {key(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT), 16},
        {key(SDL_SCANCODE_RCTRL, SDLK_RCTRL), 17},
        {key(SDL_SCANCODE_DELETE, SDLK_DELETE), 46},
        {key(SDL_SCANCODE_MINUS, SDLK_MINUS), 189},
        {key(SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE), 222},
        {key(SDL_SCANCODE_AUDIONEXT, SDLK_AUDIONEXT), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(virtualKeyFromSdl(c.key), c.code) << SDL_GetScancodeName(c.key.scancode);
}

TEST(SdlKeys, KeysThatTypeNoTextStillGiveTheirCharacters)
{
    struct Case {
        SDL_Keysym key;
        int32_t character;
    };
    const Case cases[] = {
        {key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), 27},
        {key(SDL_SCANCODE_RETURN, SDLK_RETURN), 13},
        {key(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER), 13},
        {key(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE), 8},
        {key(SDL_SCANCODE_TAB, SDLK_TAB), 9},
        {key(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LCTRL), 10},
        {key(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_RCTRL), 127},
        {key(SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL), 1},
        {key(SDL_SCANCODE_Z, SDLK_z, KMOD_LCTRL), 26},
        // Text keys get their characters from the text the layout types.
        {key(SDL_SCANCODE_A, SDLK_a), -1},
        {key(SDL_SCANCODE_SPACE, SDLK_SPACE), -1},
        {key(SDL_SCANCODE_LEFT, SDLK_LEFT), -1},
        {key(SDL_SCANCODE_1, SDLK_1, KMOD_LCTRL), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(controlCharacterFromSdl(c.key), c.character) << SDL_GetScancodeName(c.key.scancode);
}

TEST(SdlKeys, TextBecomesWindows1252Characters)
{
    struct Case {
        const char* text;
        std::vector<int32_t> characters;
    };
    const Case cases[] = {
        {"a", {'a'}},
        {"P ", {'P', ' '}},
        {"\xC3\xA9", {0xE9}},     // é
        {"\xE2\x82\xAC", {0x80}}, // €
        {"\xC5\x93", {0x9C}},     // œ
        {"\xE4\xB8\xAD", {'?'}},  // a character the code page lacks
        {"\xF0\x9F\x98\x80x", {'?', 'x'}},
        {"\xC2\x85", {'?'}}, // a C1 control: not in the code page
        {"\xC3", {}},        // cut short
        {"\x80y", {'y'}},    // stray continuation byte
    };
    for (const Case& c : cases)
        EXPECT_EQ(ansiCharactersFromUtf8(c.text), c.characters) << c.text;
}
