#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A small X client of the test's own, apart from the code under test: Xlib's names (Window,
// Display) collide with the display classes, so only plain types cross this header.
class XProbe {
public:
    explicit XProbe(const std::string& display);
    ~XProbe();
    XProbe(const XProbe&) = delete;
    XProbe& operator=(const XProbe&) = delete;

    bool connected() const { return connection != nullptr; }
    // Top-left corner of a window's client area on the root window of its screen, after the
    // server has handled every request so far.
    bool origin(unsigned long window, int& x, int& y);
    bool size(unsigned long window, int& width, int& height);
    // The number of the X screen a window is on; -1 when it can not be read.
    int screenOf(unsigned long window);
    // Puts the pointer at a root position (of the given X screen).
    void movePointer(int x, int y);
    void movePointer(int screen, int x, int y);
    // A window's pixels (0 for the root of the default screen) as 0xRRGGBB, row by row.
    bool pixels(unsigned long window, std::vector<uint32_t>& out, int& width, int& height);
    // Whether a window carries an icon (_NET_WM_ICON), and the size of its largest picture.
    bool iconSize(unsigned long window, int& width, int& height);

private:
    void* connection = nullptr;
};
