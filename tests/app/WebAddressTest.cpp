#include <gtest/gtest.h>

#include <string>

#include "app/CommandLineParser.h"
#include "app/WebAddress.h"

namespace {

TEST(WebAddress, CommandLineNamesOnlyAHost)
{
    // Accepted are letters, digits, dots and hyphens with case kept, and a port after a colon,
    // with either = or : between switch and value. A port of 0 or 99999, a port with trailing
    // letters, a question mark, two dots alone or any byte above ASCII falls back to the default.
    struct Case {
        const char* commandLine;
        const char* expected;
    } cases[] = {
        {"", "https://tessavine.example.org/"},
        {"/skipconfig", "https://tessavine.example.org/"},
        {"/web=mirror.example.net", "https://mirror.example.net/"},
        {"/web:localhost:8080", "https://localhost:8080/"},
        {"/web=Mirror-2.Example.NET", "https://Mirror-2.Example.NET/"},
        // Anything else keeps the default: no other scheme, no file, no option-like text.
        {"/web=", "https://tessavine.example.org/"},
        {"/web", "https://tessavine.example.org/"},
        {"/web=file:", "https://tessavine.example.org/"},
        {"/web=javascript:alert(1)", "https://tessavine.example.org/"},
        {"/web=-help", "https://tessavine.example.org/"},
        {"/web=..", "https://tessavine.example.org/"},
        {"/web=a b", "https://tessavine.example.org/"},
        {"/web=host:0", "https://tessavine.example.org/"},
        {"/web=host:99999", "https://tessavine.example.org/"},
        {"/web=host:80x", "https://tessavine.example.org/"},
        {"/web=readme.txt?", "https://tessavine.example.org/"},
        {"/web=h\xc3\xa9st", "https://tessavine.example.org/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WebAddress::choose(CommandLineParser(c.commandLine)), c.expected) << c.commandLine;
}

// The note about an ignored value goes to the terminal: control characters (an escape
// sequence could rewrite the screen or the window title) are shown escaped, never sent.
TEST(WebAddress, IgnoredValueIsShownEscaped)
{
    // Control bytes, 0x7F and bytes from 0x80 up become a backslash, x and two upper-case hex
    // digits. A backslash is doubled so it cannot pass for an escape, and other printable text, %
    // included, goes through unchanged.
    struct Case {
        std::string value;
        std::string shown;
    } cases[] = {
        {"a b", "a b"},
        {"x\x1b]0;owned\x07y", "x\\x1B]0;owned\\x07y"},
        {"\x1b[2J\r\n\t", "\\x1B[2J\\x0D\\x0A\\x09"},
        {"del\x7f", "del\\x7F"},
        {"csi\x9b"
         "31m",
         "csi\\x9B31m"},
        {"h\xc3\xa9st", "h\\xC3\\xA9st"},
        {"back\\slash", "back\\\\slash"},
        {"%s%n", "%s%n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WebAddress::printable(c.value), c.shown) << c.shown;
        ::testing::internal::CaptureStderr();
        // Every value here is also rejected by choose, so the note is checked with the same
        // escaping.
        EXPECT_EQ(WebAddress::choose(CommandLineParser("/web=" + c.value)), WebAddress::DEFAULT);
        const std::string note = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(note, "quillmarsh: ignoring /web=" + c.shown + ": not a host name; the Web button opens " +
                            WebAddress::DEFAULT + "\n");
    }
}

} // namespace
