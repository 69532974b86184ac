/*
 * Queues the page's input as the program's events and keeps the pointer position the platform
 * sets. Construction registers the window with the platform, and destruction unregisters it and
 * shows the cursor again. Moving, showing, filling, resizing, icon and cursor-moving calls do
 * nothing here.
 */
#include "platform/web/WebWindow.h"

#include "platform/web/WebPage.h"
#include "platform/web/WebPlatform.h"

WebWindow::WebWindow(WebPlatform& owner, const NativeWindowPlacement& /*placement*/) : platform(owner)
{
    platform.attach(this);
}

WebWindow::~WebWindow()
{
    platform.detach(this);
    WebPage::hideCursor(false);
}

void WebWindow::move(int /*x*/, int /*y*/, int /*width*/, int /*height*/) {}

void WebWindow::show() {}

bool WebWindow::pollEvent(InputEvent& out)
{
    // Events come out in the order push added them; the result is false when none wait.
    if (pending.empty())
        return false;
    out = pending.front();
    pending.pop_front();
    return true;
}

void WebWindow::getCursorPosition(int& x, int& y)
{
    x = cursorX;
    y = cursorY;
}

void WebWindow::setCursorPosition(int /*x*/, int /*y*/) {}

void WebWindow::hideCursor() { WebPage::hideCursor(true); }

void WebWindow::fillScreen() {}

void WebWindow::setResizable(bool /*resizable*/) {}

void WebWindow::setIcon(const uint32_t* /*pixels*/, int /*width*/, int /*height*/) {}

void WebWindow::setCursor(int pictureX, int pictureY)
{
    cursorX = pictureX;
    cursorY = pictureY;
}
