/*
 * Opens a platform window from a requested rectangle, with its position clamped to at least 64 on
 * each axis. It turns the platform's input events into queue messages carrying virtual-key codes,
 * Windows-1252 characters and the cursor position at the time of handling. pumpMessage handles at
 * most one event per call. A key down that types a control character leaves it pending, so the
 * next pump posts it before polling again. Static fields share a default icon and a count of open
 * windows among all instances.
 */
#include "display/Window.h"

#include "display/KeyTranslation.h"
#include "display/MsgQueue.h"
#include "platform/NativePlatform.h"
#include "support/Log.h"

namespace {

// Activation's first parameter: by a click, or the focus lost.
constexpr int32_t WA_INACTIVE = 0;
constexpr int32_t WA_CLICKACTIVE = 2;
// A key's data: repeat count 1, and bit 30 when the key was already down.
constexpr int32_t KEY_DATA = 1;
// 0x40000000 is bit 30, added to the repeat count of 1.
constexpr int32_t KEY_DATA_REPEAT = 0x40000001;

} // namespace

// Shared by all windows and applied only when a window is created, so setDefaultIcon does not
// change windows already open.
std::vector<uint32_t> Window::defaultIcon;
int Window::defaultIconWidth = 0;
bool Window::classRegistered = false;
int Window::windowCount = 0;

Window::Window(NativePlatform& nativePlatform) : platform(nativePlatform) {}

Window::~Window() { destroy(); }

void Window::setMsgQueue(MsgQueue* queue) { msgQueue = queue; }

void Window::create(const std::string& newTitle, const Helper::Rect& newRect, bool newCaption, bool newVisible)
{
    title = newTitle;
    rect = newRect;
    caption = newCaption;
    visible = newVisible;
    // The client size is taken from the request before the position rule moves the corner; it
    // never changes the size.
    clientWidth = rect.width;
    clientHeight = rect.height;
    // The platform needs no class; the bookkeeping is the window's own.
    classRegistered = true;
    createNativeWindow();
    showCursor(true);
}

// Raises only the corner, never the size: a request at (0, 10) becomes (64, 64), while (100, 200)
// is kept.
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
    // Returns early when a handle exists, so calling create again only overwrites the stored
    // fields.
    if (!classRegistered || handle)
        return;
    applyPositionRule(rect);
    handle =
        platform.openWindow(NativeWindowPlacement{title, rect.x, rect.y, rect.width, rect.height, caption, visible});
    // The icon height is derived as pixel count over width: 1024 pixels at width 32 give 32 rows.
    if (!defaultIcon.empty())
        handle->setIcon(defaultIcon.data(), defaultIconWidth, static_cast<int>(defaultIcon.size()) / defaultIconWidth);
    created = true;
    ++windowCount;
}

void Window::destroy()
{
    if (!handle)
        return;
    handle.reset();
    created = false;
    // A character still pending is dropped, so no later pump posts it for a destroyed window.
    pendingCharacter = -1;
    // The guard keeps the count from going below zero; the class flag clears once it reaches 0.
    if (windowCount > 0)
        --windowCount;
    if (windowCount == 0 && classRegistered)
        classRegistered = false;
}

void Window::show()
{
    if (!visible && handle)
        handle->show();
    visible = true;
}

// Example: a 1920x1080 screen at origin (0, 0) and a 640x480 client give (960 - 320, 540 - 240) =
// (640, 300), which then passes through the position rule in move.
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
    // The pending character goes out before any new event is polled, so it directly follows its
    // key-down message in the queue; Escape yields MSG_KEY_DOWN 27, then MSG_CHAR 27 on the next
    // pump.
    if (pendingCharacter >= 0) {
        const int32_t character = pendingCharacter;
        pendingCharacter = -1;
        post(MSG_CHAR, character, lastKeyData);
        return;
    }
    InputEvent event;
    if (handle->pollEvent(event))
        windowProc(event);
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

void Window::windowProc(const InputEvent& event)
{
    switch (event.type) {
    case InputEventType::KEY_DOWN: {
        const int32_t code = virtualKeyCode(event.key);
        if (code == 0)
            break;
        // Stored before posting, so the characters this key types carry the same key data, whether
        // they come pending or as text events.
        lastKeyData = event.repeat ? KEY_DATA_REPEAT : KEY_DATA;
        post(MSG_KEY_DOWN, code, 0);
        // -1 leaves nothing pending, so the next pump polls normally.
        pendingCharacter = controlCharacter(event.key, event.control, event.alt);
        break;
    }
    case InputEventType::KEY_UP:
        // A key up with no virtual-key code posts nothing, as on key down.
        if (const int32_t code = virtualKeyCode(event.key))
            post(MSG_KEY_UP, code, 0);
        break;
    // Uses the key data of the most recent key down, whichever key typed the text.
    case InputEventType::TEXT: post(MSG_CHAR, windowsCharacter(event.character), lastKeyData); break;
    case InputEventType::BUTTON_DOWN: post(MSG_BUTTON_DOWN, 0, 0); break;
    case InputEventType::BUTTON_UP: post(MSG_BUTTON_UP, 0, 0); break;
    case InputEventType::ACTIVATED:
        // Activation by keyboard or program is not reported.
        if (event.byClick)
            post(MSG_ACTIVATE, WA_CLICKACTIVE, 0);
        break;
    case InputEventType::DEACTIVATED: post(MSG_DEACTIVATE, WA_INACTIVE, 0); break;
    // The window stays; whoever reads the queue decides.
    case InputEventType::CLOSE_REQUESTED: post(MSG_CLOSE, 0, 0); break;
    case InputEventType::QUIT:
        // Not the window's own: no cursor.
        if (msgQueue)
            msgQueue->postMessage(MSG_QUIT, 0, 0, 0, 0);
        break;
    // Only sets the flag; no message is queued.
    case InputEventType::EXPOSED: repaintRequested = true; break;
    }
}

void Window::post(int32_t type, int32_t param, int32_t extra)
{
    if (!msgQueue)
        return;
    // The cursor is read when the event is handled, not when it occurred; without a queue the
    // message is dropped.
    const Point cursor = getCursorPosition();
    msgQueue->postMessage(type, param, extra, cursor.x, cursor.y);
}

void Window::setDefaultIcon(const uint32_t* pixels, int width, int height)
{
    // Clearing first leaves the icon empty when the new picture is rejected.
    defaultIcon.clear();
    defaultIconWidth = 0;
    if (!pixels || width <= 0 || height <= 0)
        return;
    // The product is formed in size_t, so a large width times height does not overflow int.
    defaultIcon.assign(pixels, pixels + static_cast<size_t>(width) * height);
    defaultIconWidth = width;
}

int Window::getWindowCount() { return windowCount; }

bool Window::isClassRegistered() { return classRegistered; }
