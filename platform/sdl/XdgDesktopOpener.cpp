/*
 * Turns a target into an address for an opener program, starts that program without a shell and
 * reports its failures through the callback. toAddress passes targets with a scheme through
 * unchanged and makes files absolute, normalized, percent-encoded file URLs; failureText resolves
 * the path the same way and checks whether the file exists. open spawns the program and reaps it
 * on a detached thread, so the callback may run after open has returned.
 */
#include "platform/sdl/XdgDesktopOpener.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <thread>
#include <utility>

XdgDesktopOpener::XdgDesktopOpener(std::string handler, Failed onFailure)
    : program(std::move(handler)), failed(std::move(onFailure))
{}

namespace {

// "scheme:" as in RFC 3986: a letter, then letters, digits, '+', '-' or '.'; two characters at
// least, so that a drive-like "c:" stays a file name.
bool hasScheme(const std::string& target)
{
    size_t colon = target.find(':');
    // Requiring the colon at index 2 or later rejects one-letter schemes: "c:\x" has its colon at
    // 1 and stays a file, while "ab:x" passes.
    if (colon == std::string::npos || colon < 2 || !std::isalpha(static_cast<unsigned char>(target[0])))
        return false;
    for (size_t i = 1; i < colon; ++i) {
        unsigned char c = static_cast<unsigned char>(target[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

std::string percentEncodePath(const std::string& path)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string encoded;
    for (unsigned char c : path) {
        // Each byte outside this set becomes %XX in upper-case hex, so a space (0x20) gives "%20"
        // and each byte of a multi-byte UTF-8 character is encoded on its own.
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += hex[c >> 4];
            encoded += hex[c & 0xF];
        }
    }
    return encoded;
}

} // namespace

std::string XdgDesktopOpener::toAddress(const std::string& target, const std::string& workingDirectory)
{
    if (hasScheme(target))
        return target;
    std::filesystem::path path(target);
    if (path.is_relative())
        path = std::filesystem::path(workingDirectory) / path;
    return "file://" + percentEncodePath(path.lexically_normal().string());
}

std::string XdgDesktopOpener::failureText(const std::string& target, const std::string& workingDirectory,
                                          const std::string& reason)
{
    if (hasScheme(target))
        return "Could not open " + target + " (" + reason + ").\nOpen it in a web browser.";
    std::filesystem::path path(target);
    if (path.is_relative())
        path = std::filesystem::path(workingDirectory) / path;
    const std::string where = path.lexically_normal().string();
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return "Could not open " + where + " (" + reason + "): there is no such file.";
    return "Could not open " + where + " (" + reason + ").\nThe file is there: open it with any text viewer.";
}

void XdgDesktopOpener::open(const std::string& target)
{
    std::error_code error;
    const std::string workingDirectory = std::filesystem::current_path(error).string();
    std::string address = toAddress(target, workingDirectory);
    std::string name = program;
    // argv points into name and address, which must outlive the spawn; name is a copy because argv
    // needs non-const characters.
    char* argv[] = {name.data(), address.data(), nullptr};
    pid_t child = 0;
    // posix_spawnp returns the error number instead of setting errno, hence strerror(refused).
    if (const int refused = posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ); refused != 0) {
        if (failed)
            failed(failureText(target, workingDirectory, program + " could not be started: " + std::strerror(refused)));
        return;
    }
    // The handler may run for as long as it likes; reap it without making the caller wait.
    std::thread([child, target, workingDirectory, program = program, failed = failed] {
        int status = 0;
        if (waitpid(child, &status, 0) != child || !failed)
            return;
        // Exit status 0 reports nothing, and neither does a child that waitpid could not reap.
        if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
            failed(failureText(target, workingDirectory,
                               program + " ended with status " + std::to_string(WEXITSTATUS(status))));
        else if (WIFSIGNALED(status))
            failed(failureText(target, workingDirectory,
                               program + " ended by signal " + std::to_string(WTERMSIG(status))));
    }).detach();
}
