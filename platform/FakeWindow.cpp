/*
 * Records what the program does to a window in public fields and queues injected messages for
 * peekMessage to hand out oldest first. Each window adds itself to its platform's list on
 * construction and removes itself on destruction, so the platform has to outlive it.
 */
#include "platform/FakeWindow.h"

#include "platform/FakePlatform.h"

FakeWindow::FakeWindow(FakePlatform& owner) : platform(owner) { platform.windows.push_back(this); }

FakeWindow::~FakeWindow() { std::erase(platform.windows, this); }

void FakeWindow::create(const std::string& newTitle, int newX, int newY, int newWidth, int newHeight, bool newCaption,
                        bool newVisible)
{
    title = newTitle;
    // createdX and createdY keep this first position; move changes only x and y.
    x = createdX = newX;
    y = createdY = newY;
    width = newWidth;
    height = newHeight;
    caption = newCaption;
    visible = newVisible;
    exists = true;
    ++platform.windowsCreated;
}

void FakeWindow::move(int newX, int newY, int newWidth, int newHeight)
{
    x = newX;
    y = newY;
    width = newWidth;
    height = newHeight;
    ++moves;
}

void FakeWindow::show() { visible = true; }

void FakeWindow::destroy()
{
    exists = false;
    visible = false;
    // Queued messages are dropped, so a destroyed window hands out none.
    pending.clear();
}

bool FakeWindow::peekMessage(NativeMessage& out)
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

// The flag lives on the platform, shared by all its windows.
void FakeWindow::hideCursor() { platform.cursorHidden = true; }

void FakeWindow::fillScreen() { fillsScreen = true; }

void FakeWindow::setResizable(bool newResizable) { resizable = newResizable; }

void FakeWindow::setIcon(const uint32_t* pixels, int newWidth, int newHeight)
{
    iconWidth = newWidth;
    iconHeight = newHeight;
    // Only the first pixel is kept; a null or empty icon stores 0.
    iconCorner = pixels && newWidth > 0 && newHeight > 0 ? pixels[0] : 0;
}

void FakeWindow::inject(uint32_t message, uint32_t wParam, int32_t lParam)
{
    pending.push_back(NativeMessage{message, wParam, lParam});
}

void FakeWindow::pressKey(int32_t virtualKey, int32_t character)
{
    inject(WM_KEYDOWN, static_cast<uint32_t>(virtualKey), 1);
    if (character >= 0)
        inject(WM_CHAR, static_cast<uint32_t>(character), 1);
}
