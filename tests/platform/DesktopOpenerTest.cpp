#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "platform/sdl/XdgDesktopOpener.h"

TEST(XdgDesktopOpener, AddressesKeepSchemesAndTurnFilesIntoAbsoluteFileUrls)
{
    struct Case {
        const char* target;
        const char* address;
    };
    const Case cases[] = {
        {"http://www.example.org/demo", "http://www.example.org/demo"},
        {"https://example.org/a b", "https://example.org/a b"},
        {"mailto:someone@example.org", "mailto:someone@example.org"},
        {"readme.txt", "file:///home/viewer/demo/readme.txt"},
        {"docs/../readme.txt", "file:///home/viewer/demo/readme.txt"},
        {"/tmp/read me;$(x).txt", "file:///tmp/read%20me%3B%24%28x%29.txt"},
        {"-help", "file:///home/viewer/demo/-help"},
        {"c:readme.txt", "file:///home/viewer/demo/c%3Areadme.txt"},
        {"\xC3\xA9.txt", "file:///home/viewer/demo/%C3%A9.txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XdgDesktopOpener::toAddress(c.target, "/home/viewer/demo"), c.address) << c.target;
}

TEST(XdgDesktopOpener, StartsTheHandlerWithTheAddressAsItsOneArgument)
{
    // A stand-in handler that writes its argument count and arguments to a file.
    std::string directory = std::string(QUILL_BINARY_DIR) + "/opener-test-" + std::to_string(getpid());
    mkdir(directory.c_str(), 0700);
    std::string script = directory + "/handler";
    std::string record = directory + "/record";
    {
        std::ofstream out(script);
        out << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << record << ".tmp'\nmv '" << record << ".tmp' '" << record
            << "'\n";
    }
    chmod(script.c_str(), 0700);

    XdgDesktopOpener opener(script);
    opener.open("http://example.org/?a=1&b=$(touch pwned) x");
    std::string contents;
    // The opener runs as a child process; on a busy machine it may wait for a core a while.
    for (int i = 0; i < 1200 && contents.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        std::ifstream in(record);
        contents.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    EXPECT_EQ(contents, "1\nhttp://example.org/?a=1&b=$(touch pwned) x\n");
    EXPECT_NE(access("pwned", F_OK), 0);
    std::remove(record.c_str());
    std::remove(script.c_str());
    rmdir(directory.c_str());

    // A handler that does not exist changes nothing.
    XdgDesktopOpener missing(directory + "/no-such-handler");
    EXPECT_NO_FATAL_FAILURE(missing.open("readme.txt"));
}
