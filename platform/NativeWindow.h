#pragma once

#include <cstdint>
#include <string>

#include "platform/NativeMessage.h"

// One top-level window of the native windowing layer. Positions and sizes are those of the
// client area; the frame, when there is one, is placed around it.
class NativeWindow {
public:
    virtual ~NativeWindow() = default;

    // Creates the window; caption = with a title bar, visible = shown at once.
    virtual void create(const std::string& title, int x, int y, int width, int height, bool caption, bool visible) = 0;
    virtual void move(int x, int y, int width, int height) = 0;
    virtual void show() = 0;
    virtual void destroy() = 0;

    // Hands over the oldest pending message for this window, translated as the window code
    // expects (a character follows its key down one call later); false when none is waiting.
    // Mouse motion is never queued: the cursor is polled.
    virtual bool peekMessage(NativeMessage& out) = 0;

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
