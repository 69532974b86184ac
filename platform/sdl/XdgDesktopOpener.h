#pragma once

#include <functional>
#include <string>

#include "platform/DesktopOpener.h"

// Starts xdg-open (or the given program) with the address as its one argument, never through
// a shell. A target without a scheme is a file: it is made absolute and passed as a file URL.
// When the program can not be started or ends with a failure (no handler for the file, no
// viewer installed), `failed` is called with a text for the viewer saying so and where the
// file is; it may be called on another thread.
class XdgDesktopOpener : public DesktopOpener {
public:
    using Failed = std::function<void(const std::string& text)>;

    explicit XdgDesktopOpener(std::string handler = "xdg-open", Failed onFailure = nullptr);
    void open(const std::string& target) override;

    // The address handed to the program for a target, relative files resolved against the
    // given working directory.
    static std::string toAddress(const std::string& target, const std::string& workingDirectory);
    // The viewer's text when opening target failed for the reason given; files are named by
    // their absolute path, resolved against workingDirectory.
    static std::string failureText(const std::string& target, const std::string& workingDirectory,
                                   const std::string& reason);

private:
    std::string program;
    Failed failed;
};
