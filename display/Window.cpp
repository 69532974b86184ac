#include "display/Window.h"

#include "display/MsgQueue.h"
#include "platform/NativePlatform.h"
#include "platform/NativeWindow.h"
#include "platform/SdlPlatform.h"
#include "support/Log.h"

std::vector<uint32_t> Window::defaultIcon;
int Window::defaultIconWidth = 0;
bool Window::classRegistered = false;
int Window::windowCount = 0;
NativePlatform* Window::classPlatform = nullptr;

Window::Window() : Window(SdlPlatform::instance()) {}

Window::Window(NativePlatform& nativePlatform) : platform(nativePlatform) {}

Window::~Window() { destroy(); }

void Window::setMsgQueue(MsgQueue* queue) { msgQueue = queue; }

void Window::create(const std::string& newTitle, const Helper::Rect& newRect, bool newCaption, bool newVisible)
{
    title = newTitle;
    rect = newRect;
    caption = newCaption;
    visible = newVisible;
    clientWidth = rect.width;
    clientHeight = rect.height;
    if (!classRegistered) {
        platform.registerWindowClass();
        classRegistered = true;
        classPlatform = &platform;
    }
    createNativeWindow();
    showCursor(true);
}

void Window::applyPositionRule(Helper::Rect& r)
{
    // Keeps the frame of a captioned window on the screen even when it is asked for a corner.
    if (r.x < 64)
        r.x = 64;
    if (r.y < 64)
        r.y = 64;
}

void Window::createNativeWindow()
{
    if (!classRegistered || handle)
        return;
    applyPositionRule(rect);
    handle = platform.createWindow();
    handle->create(title, rect.x, rect.y, rect.width, rect.height, caption, visible);
    if (!defaultIcon.empty())
        handle->setIcon(defaultIcon.data(), defaultIconWidth, static_cast<int>(defaultIcon.size()) / defaultIconWidth);
    created = true;
    ++windowCount;
}

void Window::destroy()
{
    if (!handle)
        return;
    handle->destroy();
    handle.reset();
    created = false;
    if (windowCount > 0)
        --windowCount;
    if (windowCount == 0 && classRegistered) {
        classPlatform->unregisterWindowClass();
        classRegistered = false;
        classPlatform = nullptr;
    }
}

void Window::show()
{
    if (!visible && handle)
        handle->show();
    visible = true;
}

void Window::centre()
{
    int screenWidth = 0;
    int screenHeight = 0;
    int screenX = 0;
    int screenY = 0;
    platform.getScreenSize(screenWidth, screenHeight);
    platform.getScreenOrigin(screenX, screenY);
    // On the monitor windows open on; the position rule keeps its meaning on the first.
    move(Helper::Rect{screenX + screenWidth / 2 - clientWidth / 2, screenY + screenHeight / 2 - clientHeight / 2,
                      clientWidth, clientHeight});
}

void Window::move(const Helper::Rect& newRect)
{
    Helper::Rect r = newRect;
    applyPositionRule(r);
    clientWidth = r.width;
    clientHeight = r.height;
    rect = r;
    if (handle)
        handle->move(r.x, r.y, r.width, r.height);
}

void Window::showCursor(bool show)
{
    // Only hiding is ever asked for; the pointer is visible from the start.
    if (!show && handle)
        handle->hideCursor();
}

void Window::fillScreen()
{
    if (handle)
        handle->fillScreen();
}

void Window::setResizable(bool resizable)
{
    if (handle)
        handle->setResizable(resizable);
}

void Window::setIcon(const uint32_t* pixels, int width, int height)
{
    if (handle)
        handle->setIcon(pixels, width, height);
}

void Window::pumpMessage()
{
    if (!handle)
        return;
    NativeMessage message;
    if (!handle->peekMessage(message))
        return;
    if (message.message == WM_QUIT && msgQueue)
        msgQueue->postMessage(MSG_QUIT, 0, 0, 0, 0);
    windowProc(message);
}

Point Window::getCursorPosition() const
{
    int x = 0;
    int y = 0;
    if (handle)
        handle->getCursorPosition(x, y);
    return Point(x, y);
}

void Window::setCursorPosition(const Point& point)
{
    if (handle)
        handle->setCursorPosition(point.x, point.y);
}

void Window::windowProc(const NativeMessage& message)
{
    int32_t type = -1;
    int32_t param = 0;
    int32_t extra = 0;
    switch (message.message) {
    case WM_KEYDOWN:
        type = MSG_KEY_DOWN;
        param = static_cast<int32_t>(message.wParam);
        break;
    case WM_KEYUP:
        type = MSG_KEY_UP;
        param = static_cast<int32_t>(message.wParam);
        break;
    case WM_CHAR:
        type = MSG_CHAR;
        param = static_cast<int32_t>(message.wParam);
        extra = message.lParam;
        break;
    case WM_LBUTTONDOWN: type = MSG_BUTTON_DOWN; break;
    case WM_LBUTTONUP: type = MSG_BUTTON_UP; break;
    case WM_ACTIVATE:
        // Activation by keyboard or program (WA_ACTIVE) is not reported.
        if ((message.wParam & 0xFFFF) == WA_CLICKACTIVE)
            type = MSG_ACTIVATE;
        else if ((message.wParam & 0xFFFF) == WA_INACTIVE)
            type = MSG_DEACTIVATE;
        param = static_cast<int32_t>(message.wParam);
        extra = message.lParam;
        break;
    case WM_CLOSE:
        // The window stays; whoever reads the queue decides.
        type = MSG_CLOSE;
        param = static_cast<int32_t>(message.wParam);
        extra = message.lParam;
        break;
    case WM_PAINT: repaintRequested = true; break;
    default: break;
    }
    if (type < 0 || !msgQueue)
        return;
    Point cursor = getCursorPosition();
    msgQueue->postMessage(type, param, extra, cursor.x, cursor.y);
}

void Window::setDefaultIcon(const uint32_t* pixels, int width, int height)
{
    defaultIcon.clear();
    defaultIconWidth = 0;
    if (!pixels || width <= 0 || height <= 0)
        return;
    defaultIcon.assign(pixels, pixels + static_cast<size_t>(width) * height);
    defaultIconWidth = width;
}

int Window::getWindowCount() { return windowCount; }

bool Window::isClassRegistered() { return classRegistered; }
