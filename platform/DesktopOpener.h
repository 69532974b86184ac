#pragma once

#include <string>

// Opens a file or a web address with the desktop's default handler and returns at once;
// whether a handler was found is not reported.
class DesktopOpener {
public:
    virtual ~DesktopOpener() = default;
    virtual void open(const std::string& target) = 0;
};
