#include <gtest/gtest.h>

#include "app/CommandLineParser.h"
#include "app/WebAddress.h"

namespace {

TEST(WebAddress, CommandLineNamesOnlyAHost)
{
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

} // namespace
