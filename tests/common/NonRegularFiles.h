#pragma once

// Files that are not regular files, made under a name a program reads: a FIFO (open() for
// reading waits for a writer), a folder, and a link to /dev/zero (reads without end). Tests
// run the reader with a deadline; if it waits, the FIFO's writer end is opened to set it free.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace NonRegularFiles {

struct Kind {
    const char* what;
    void (*make)(const std::string& path);
};

inline void makeFifo(const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path; }
inline void makeFolder(const std::string& path) { std::filesystem::create_directory(path); }
inline void makeZeroLink(const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); }

inline const std::vector<Kind>& kinds()
{
    static const std::vector<Kind> all = {
        {"FIFO", makeFifo}, {"folder", makeFolder}, {"link to /dev/zero", makeZeroLink}};
    return all;
}

// Runs work on a thread and waits up to 30 s (generous: a blocked open() never returns).
// On timeout the FIFO at path, if it is one, gets a writer so that the thread can end; a reader
// that still does not end (a device read without end) ends the test program, failed.
inline bool finishesInTime(const std::string& path, const std::function<void()>& work)
{
    std::future<void> done = std::async(std::launch::async, work);
    if (done.wait_for(std::chrono::seconds(30)) == std::future_status::ready) {
        done.get();
        return true;
    }
    const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
    if (done.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        std::fprintf(stderr, "still reading %s after 35 s: ending the test program\n", path.c_str());
        std::_Exit(1);
    }
    if (writer >= 0)
        ::close(writer);
    return false;
}

} // namespace NonRegularFiles
