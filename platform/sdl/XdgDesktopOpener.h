#pragma once

#include <string>

#include "platform/DesktopOpener.h"

// Starts xdg-open (or the given program) with the address as its one argument, never through
// a shell. A target without a scheme is a file: it is made absolute and passed as a file URL.
class XdgDesktopOpener : public DesktopOpener {
public:
    explicit XdgDesktopOpener(std::string handler = "xdg-open");
    void open(const std::string& target) override;

    // The address handed to the program for a target, relative files resolved against the
    // given working directory.
    static std::string toAddress(const std::string& target, const std::string& workingDirectory);

private:
    std::string program;
};
