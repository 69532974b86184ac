/*
 * Tests the desktop opener. It checks how a target becomes an address: schemes are kept, and
 * relative or absolute paths become percent-encoded file URLs resolved against a given directory.
 * It checks that the handler process receives that address as exactly one argument, untouched by a
 * shell, how the failure texts are worded, and that a missing or failing handler is reported
 * through the callback. FailureRecord gathers texts that the callback delivers from another
 * thread; first() blocks until one arrives or 30 seconds pass. The last test checks that a notice
 * posted from another thread is shown by the SDL platform's event pump.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include <SDL.h>

#include "platform/sdl/SdlPlatform.h"
#include "platform/sdl/XdgDesktopOpener.h"

namespace {

// What the opener reported, waited for with a generous deadline (the handler is a process of
// its own on a busy machine).
class FailureRecord {
public:
    // The lambda captures this, so the record must outlive any opener that holds the callback.
    XdgDesktopOpener::Failed callback()
    {
        return [this](const std::string& text) {
            // Taken under the same mutex that first() waits on, so a text pushed from the opener's
            // thread is seen by the waiter and notify_all wakes it.
            std::lock_guard lock(mutex);
            texts.push_back(text);
            arrived.notify_all();
        };
    }
    std::string first()
    {
        std::unique_lock lock(mutex);
        // The predicate covers spurious wakeups and a text that arrived before the wait began; on
        // timeout it is still false and an empty string comes back.
        arrived.wait_for(lock, std::chrono::seconds(30), [&] { return !texts.empty(); });
        return texts.empty() ? std::string() : texts.front();
    }

private:
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<std::string> texts;
};

} // namespace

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
        // Writes the argument count, then each argument on its own line, to a temporary file and
        // then renames it, so the poll below never reads a half-written record.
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
    // The count "1" shows the whole address arrived as one argument; the unchanged $(...) and the
    // absence of the file checked next show no shell expanded it.
    EXPECT_EQ(contents, "1\nhttp://example.org/?a=1&b=$(touch pwned) x\n");
    EXPECT_NE(access("pwned", F_OK), 0);
    std::remove(record.c_str());
    std::remove(script.c_str());
    rmdir(directory.c_str());

    // A handler that does not exist changes nothing.
    XdgDesktopOpener missing(directory + "/no-such-handler");
    EXPECT_NO_FATAL_FAILURE(missing.open("readme.txt"));
}

TEST(XdgDesktopOpener, FailureTextsSayWhereTheFileIs)
{
    const std::string here = std::string(QUILL_SOURCE_DIR);
    struct Case {
        std::string target;
        std::string text;
    };
    // The reason sits in parentheses after the resolved target; an existing file adds a pointer to
    // a text viewer, a missing file says so, and a web address suggests a browser.
    const Case cases[] = {
        {"README.md", "Could not open " + here + "/README.md (why).\nThe file is there: open it with any text viewer."},
        {"docs/../no-such-readme.txt", "Could not open " + here + "/no-such-readme.txt (why): there is no such file."},
        {"https://example.org/", "Could not open https://example.org/ (why).\nOpen it in a web browser."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XdgDesktopOpener::failureText(c.target, here, "why"), c.text) << c.target;
}

TEST(XdgDesktopOpener, AHandlerThatIsMissingOrFailsIsReported)
{
    struct Case {
        std::string handler;
        std::string reason;
    };
    const Case cases[] = {
        {"/nonexistent/quill-no-such-handler", "/nonexistent/quill-no-such-handler could not be started: "},
        {"false", "false ended with status 1"},
    };
    for (const Case& c : cases) {
        FailureRecord record;
        XdgDesktopOpener opener(c.handler, record.callback());
        opener.open("no-such-readme.txt");
        const std::string text = record.first();
        EXPECT_NE(text.find("(" + c.reason), std::string::npos) << text;
        EXPECT_NE(text.find("/no-such-readme.txt"), std::string::npos) << text;
    }
}

TEST(SdlPlatform, NoticesPostedFromAnotherThreadAreShownByThePump)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // Joined before pumping, so the notice is already queued when pumpEvents runs on this thread.
    std::thread([] { SdlPlatform::postNotice("Title", "100% from a thread"); }).join();
    testing::internal::CaptureStderr();
    SdlPlatform::instance().pumpEvents();
    // Headless the box is its line on standard error.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Title: 100% from a thread\n");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
