/*
 * Tests how SDL key events map onto the program's Key values and how UTF-8 text becomes code
 * points. In the cases, the typed keycode decides letters where layouts move them, and the
 * scancode decides when the keycode is unknown. Digits go by scancode whatever character the key
 * types, both Enter keys give ENTER, and keys with no mapping give NONE.
 */
#include <gtest/gtest.h>

#include "platform/sdl/SdlKeys.h"

namespace {

SDL_Keysym key(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE)
{
    // Value-initialised, so the fields not set below are zero.
    SDL_Keysym k{};
    k.scancode = scancode;
    k.sym = sym;
    k.mod = mod;
    return k;
}

} // namespace

TEST(SdlKeys, KeysAreTheProgramsOwn)
{
    struct Case {
        SDL_Keysym key;
        Key expected;
    };
    const Case cases[] = {
        {key(SDL_SCANCODE_A, SDLK_a), letterKey('A')},
        {key(SDL_SCANCODE_P, SDLK_p, KMOD_SHIFT), letterKey('P')},
        // Layouts move letters: the typed letter decides, as it does there.
        {key(SDL_SCANCODE_Q, SDLK_a), letterKey('A')},
        {key(SDL_SCANCODE_Z, SDLK_UNKNOWN), letterKey('Z')},
        {key(SDL_SCANCODE_1, SDLK_AMPERSAND), digitKey(1)},
        {key(SDL_SCANCODE_0, SDLK_0), digitKey(0)},
        {key(SDL_SCANCODE_SPACE, SDLK_SPACE), Key::SPACE},
        {key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), Key::ESCAPE},
        {key(SDL_SCANCODE_RETURN, SDLK_RETURN), Key::ENTER},
        {key(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER), Key::ENTER},
        {key(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE), Key::BACKSPACE},
        {key(SDL_SCANCODE_TAB, SDLK_TAB), Key::TAB},
        {key(SDL_SCANCODE_LEFT, SDLK_LEFT), Key::LEFT},
        {key(SDL_SCANCODE_UP, SDLK_UP), Key::UP},
        {key(SDL_SCANCODE_RIGHT, SDLK_RIGHT), Key::RIGHT},
        {key(SDL_SCANCODE_DOWN, SDLK_DOWN), Key::DOWN},
        {key(SDL_SCANCODE_F1, SDLK_F1), functionKey(1)},
        {key(SDL_SCANCODE_F12, SDLK_F12), functionKey(12)},
        {key(SDL_SCANCODE_KP_0, SDLK_KP_0), padKey(0)},
        {key(SDL_SCANCODE_KP_9, SDLK_KP_9), padKey(9)},
        {key(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT), Key::SHIFT},
        {key(SDL_SCANCODE_RCTRL, SDLK_RCTRL), Key::CONTROL},
        {key(SDL_SCANCODE_DELETE, SDLK_DELETE), Key::DELETE},
        {key(SDL_SCANCODE_MINUS, SDLK_MINUS), Key::MINUS},
        {key(SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE), Key::APOSTROPHE},
        {key(SDL_SCANCODE_AUDIONEXT, SDLK_AUDIONEXT), Key::NONE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keyFromSdl(c.key), c.expected) << SDL_GetScancodeName(c.key.scancode);
}

TEST(SdlKeys, TextBecomesCharacters)
{
    struct Case {
        const char* text;
        std::vector<char32_t> characters;
    };
    // Bad input is skipped rather than rejected: a lead byte cut short yields nothing, and a stray
    // continuation byte is dropped while the byte after it still decodes. A four-byte sequence
    // yields a code point above 0xFFFF.
    const Case cases[] = {
        {"a", {U'a'}},
        {"P ", {U'P', U' '}},
        {"\xC3\xA9", {0xE9}},       // é
        {"\xE2\x82\xAC", {0x20AC}}, // €
        {"\xC5\x93", {0x153}},      // œ
        {"\xE4\xB8\xAD", {0x4E2D}},
        {"\xF0\x9F\x98\x80x", {0x1F600, U'x'}},
        {"\xC2\x85", {0x85}},
        {"\xC3", {}},      // cut short
        {"\x80y", {U'y'}}, // stray continuation byte
    };
    for (const Case& c : cases)
        EXPECT_EQ(codePointsFromUtf8(c.text), c.characters) << c.text;
}
