#pragma once

#include <string>

#include "platform/DesktopOpener.h"

// Opens in a new tab: https addresses as they are, and a plain file name of the show ("readme.txt")
// as the page's own version of it beside index.html ("readme.html"). Anything else (another
// scheme, a path) is refused, so nothing but a web page or the page's own files is ever opened.
class WebDesktopOpener : public DesktopOpener {
public:
    void open(const std::string& target) override;
    // The address opened for target; empty when it is refused.
    static std::string address(const std::string& target);
};
