#pragma once

#include <cstdint>
#include <string>

#include "platform/InputEvent.h"

// Where and how a window opens. Positions and sizes are those of the client area; the frame,
// when there is one, is placed around it.
struct NativeWindowPlacement {
    std::string title;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // With a title bar; shown at once.
    bool caption = true;
    bool visible = true;
};

// One open top-level window; it closes when the object goes.
class NativeWindow {
public:
    virtual ~NativeWindow() = default;

    virtual void move(int x, int y, int width, int height) = 0;
    virtual void show() = 0;

    // The oldest event for this window, false when none is waiting.
    virtual bool pollEvent(InputEvent& out) = 0;

    // Cursor in client coordinates of this window (may lie outside it).
    virtual void getCursorPosition(int& x, int& y) = 0;
    virtual void setCursorPosition(int x, int y) = 0;
    virtual void hideCursor() = 0;

    // Covers its monitor in the desktop's own mode, without a mode change.
    virtual void fillScreen() = 0;
    // Lets the viewer resize the window.
    virtual void setResizable(bool resizable) = 0;
    // The window's icon: width x height pixels 0xAARRGGBB, rows contiguous.
    virtual void setIcon(const uint32_t* pixels, int width, int height) = 0;
};
