#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/Log.h"

namespace {

// The switch is read once per process, so each case runs in a fresh child that re-executes this
// test program with the environment set here.
void logInChild(const char* setting)
{
    if (setting)
        setenv("QUILL_LOG", setting, 1);
    else
        unsetenv("QUILL_LOG");
    const std::string name(300, 'n');
    Helper::log("Script::load()", "entry %d of '%s', %.2f s", 7, "tunnel", 1.5);
    // Outside text is an argument, never the format.
    Helper::log("ArchiveDirectory::createFile()", "Creating '%s'", "100%s %n %d.txt");
    Helper::log("Long::line()", "%s", name.c_str());
    std::exit(0);
}

TEST(Log, QuillLogOneWritesEachLineToStandardError)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(logInChild("1"), testing::ExitedWithCode(0),
                "Script::load\\(\\): entry 7 of 'tunnel', 1\\.50 s\n"
                "ArchiveDirectory::createFile\\(\\): Creating '100%s %n %d\\.txt'\n"
                "Long::line\\(\\): n{300}\n");
}

TEST(Log, DiscardedUnlessQuillLogIsOne)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const char* setting : {static_cast<const char*>(nullptr), "", "0", "yes", "10"}) {
        EXPECT_EXIT(logInChild(setting), testing::ExitedWithCode(0), "^$")
            << "QUILL_LOG=" << (setting ? setting : "(unset)");
    }
}

} // namespace
