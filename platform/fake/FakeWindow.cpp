/*
 * Keeps a window's state in public fields and queues injected input events, which pollEvent hands
 * out first in, first out. Construction and destruction add the window to its platform's list and
 * remove it again, so the platform must outlive the window.
 */
#include "platform/fake/FakeWindow.h"

#include "platform/fake/FakePlatform.h"

FakeWindow::FakeWindow(FakePlatform& owner, const NativeWindowPlacement& placement)
    : title(placement.title), x(placement.x), y(placement.y), width(placement.width), height(placement.height),
      createdX(placement.x), createdY(placement.y), caption(placement.caption), visible(placement.visible),
      platform(owner)
{
    platform.windows.push_back(this);
    ++platform.windowsCreated;
}

// Removing it keeps liveWindow from returning a destroyed window.
FakeWindow::~FakeWindow() { std::erase(platform.windows, this); }

void FakeWindow::move(int newX, int newY, int newWidth, int newHeight)
{
    x = newX;
    y = newY;
    width = newWidth;
    height = newHeight;
    ++moves;
}

void FakeWindow::show() { visible = true; }

bool FakeWindow::pollEvent(InputEvent& out)
{
    if (pending.empty())
        return false;
    out = pending.front();
    pending.pop_front();
    return true;
}

void FakeWindow::getCursorPosition(int& outX, int& outY)
{
    outX = cursorX;
    outY = cursorY;
}

void FakeWindow::setCursorPosition(int newX, int newY)
{
    cursorX = newX;
    cursorY = newY;
}

void FakeWindow::hideCursor() { platform.cursorHidden = true; }

void FakeWindow::fillScreen() { fillsScreen = true; }

void FakeWindow::setResizable(bool newResizable) { resizable = newResizable; }

void FakeWindow::setIcon(const uint32_t* pixels, int newWidth, int newHeight)
{
    iconWidth = newWidth;
    iconHeight = newHeight;
    // Only the first pixel is kept, 0 when there is no image, so tests can check which icon was
    // set.
    iconCorner = pixels && newWidth > 0 && newHeight > 0 ? pixels[0] : 0;
}

void FakeWindow::inject(const InputEvent& event) { pending.push_back(event); }

void FakeWindow::pressKey(Key key, char32_t text)
{
    InputEvent down{InputEventType::KEY_DOWN};
    down.key = key;
    inject(down);
    // A text of 0 queues the key down alone.
    if (text != 0) {
        InputEvent typed{InputEventType::TEXT};
        typed.character = text;
        inject(typed);
    }
}
