#pragma once

#include <string>
#include <vector>

#include "platform/DesktopOpener.h"

// Records what would have been opened.
class FakeDesktopOpener : public DesktopOpener {
public:
    void open(const std::string& target) override { opened.push_back(target); }

    std::vector<std::string> opened;
};
