/*
 * Tests joining the arguments after the program in a NUL-separated command line with single
 * spaces, and reading this process's own line.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ProcessCommandLine.h"

TEST(ProcessCommandLine, ArgumentsAfterTheProgramAreJoinedBySingleSpaces)
{
    using namespace std::string_literals;
    struct Case {
        std::string raw;
        std::string joined;
    };
    // An empty argument still adds its separator, and a last argument without a trailing NUL still
    // counts.
    const Case cases[] = {
        {"./quillmarsh\0/skipconfig\0/windowed\0"s, "/skipconfig /windowed"},
        {"/usr/bin/quillmarsh\0/time=20\0"s, "/time=20"},
        {"quillmarsh\0"s, ""},
        {"quillmarsh\0a b\0\0c\0"s, "a b  c"},
        {"quillmarsh\0/time:5"s, "/time:5"},
        {""s, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(joinCommandLine(c.raw), c.joined);
}

TEST(ProcessCommandLine, ReadsThisProcessWithoutItsProgramPath)
{
    std::string line = getProcessCommandLine();
    EXPECT_EQ(line.find("test_platform"), std::string::npos) << line;
}
