#include <gtest/gtest.h>

#include <string>

#include "platform/web/WebDesktopOpener.h"
#include "platform/web/WebKeys.h"

namespace {

// Every kind of DOM code: by prefix (letters, digits, F-keys, the pad's digits) and by name, and
// the near-misses that must stay unknown rather than read as some other key.
TEST(WebKeys, DomCodesAreTheProgramsKeys)
{
    struct Case {
        const char* code;
        Key key;
    } cases[] = {
        {"KeyA", Key::A},
        {"KeyZ", Key::Z},
        {"KeyG", letterKey('G')},
        {"Digit0", Key::DIGIT_0},
        {"Digit9", Key::DIGIT_9},
        {"Numpad0", Key::PAD_0},
        {"Numpad7", padKey(7)},
        {"F1", Key::F1},
        {"F12", Key::F12},
        {"Space", Key::SPACE},
        {"Escape", Key::ESCAPE},
        {"Enter", Key::ENTER},
        {"NumpadEnter", Key::ENTER},
        {"ArrowLeft", Key::LEFT},
        {"ArrowRight", Key::RIGHT},
        {"PageUp", Key::PAGE_UP},
        {"PageDown", Key::PAGE_DOWN},
        {"Home", Key::HOME},
        {"BracketLeft", Key::LEFT_BRACKET},
        {"BracketRight", Key::RIGHT_BRACKET},
        {"ShiftRight", Key::SHIFT},
        {"NumpadAdd", Key::PAD_ADD},
        {"", Key::NONE},
        {"Key", Key::NONE},
        {"Keya", Key::NONE},
        {"KeyAB", Key::NONE},
        {"Digit", Key::NONE},
        {"Digit10", Key::NONE},
        {"Numpad", Key::NONE},
        {"Numpad10", Key::NONE},
        {"F0", Key::NONE},
        {"F13", Key::NONE},
        {"F", Key::NONE},
        {"escape", Key::NONE},
        {"IntlBackslash", Key::NONE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keyFromDomCode(c.code), c.key) << '"' << c.code << '"';
}

// A new tab gets an https address as it is, or the page's own version of a show's file; nothing
// else, so no other scheme, path or markup reaches window.open.
TEST(WebDesktopOpener, OpensHttpsAndThePagesOwnFilesOnly)
{
    struct Case {
        const char* target;
        const char* opened;
    } cases[] = {
        {"https://tessavine.example.org/", "https://tessavine.example.org/"},
        {"https://mirror.example.net:8443/", "https://mirror.example.net:8443/"},
        {"readme.txt", "readme.html"},
        {"notes-2.v1.txt", "notes-2.v1.html"},
        {"http://tessavine.example.org/", ""},
        {"javascript:alert(1)", ""},
        {"file:///etc/passwd", ""},
        {"data:text/html,x", ""},
        {"HTTPS://example.org/", ""},
        {"https://a.example/\"onload=x", ""},
        {"https://a.example/<b>", ""},
        {"https://a.example/ b", ""},
        {"../readme.txt", ""},
        {"docs/readme.txt", ""},
        {"/readme.txt", ""},
        {".txt", ""},
        {"readme", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WebDesktopOpener::address(c.target), c.opened) << c.target;
}

} // namespace
