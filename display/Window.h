#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/InputEvent.h"
#include "support/Point.h"
#include "support/Rect.h"

class MsgQueue;
class NativePlatform;
class NativeWindow;

// The top-level window, here a window of the platform: sizes and places itself from a
// requested client rectangle, turns the platform's events into queue messages in the window's
// key numbers and characters, and handles one of them per pump.
class Window {
public:
    explicit Window(NativePlatform& platform);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void setMsgQueue(MsgQueue* queue);
    void create(const std::string& title, const Helper::Rect& rect, bool caption, bool visible);
    void destroy();
    void show();
    void centre();
    void move(const Helper::Rect& rect);
    void showCursor(bool show);
    // Full screen in the desktop's own mode, on the monitor the window was centred on.
    void fillScreen();
    void setResizable(bool resizable);
    void setIcon(const uint32_t* pixels, int width, int height);
    void pumpMessage();
    NativeWindow* getHandle() const { return handle.get(); }
    Point getCursorPosition() const;
    void setCursorPosition(const Point& point);

    // Set on a repaint request; the device's present(false) reads and clears it.
    bool isRepaintRequested() const { return repaintRequested; }
    void clearRepaintRequest() { repaintRequested = false; }
    const Helper::Rect& getRect() const { return rect; }
    bool isCreated() const { return created; }

    // The window procedure: what one event does. A key that types a character by itself
    // (Escape, Enter, Ctrl+letter) has it posted by the following pump.
    void windowProc(const InputEvent& event);

    // The icon every window gets from its creation on (0xAARRGGBB, rows contiguous); an empty
    // picture leaves windows with the desktop's default.
    static void setDefaultIcon(const uint32_t* pixels, int width, int height);

    // Process-wide bookkeeping of the window class: registered with the first window and
    // unregistered after the last.
    static int getWindowCount();
    static bool isClassRegistered();

private:
    void createNativeWindow();
    void post(int32_t type, int32_t param, int32_t extra);
    static void applyPositionRule(Helper::Rect& rect);

    NativePlatform& platform;
    bool repaintRequested = false;
    bool caption = true;
    bool created = false;
    bool visible = true;
    Helper::Rect rect{0, 0, 640, 480};
    int32_t clientWidth = 0;
    int32_t clientHeight = 0;
    std::unique_ptr<NativeWindow> handle;
    std::string title;
    MsgQueue* msgQueue = nullptr;
    // The key data of the last key down, which the characters it types carry; the character a
    // key down typed by itself, posted by the next pump (-1: none).
    int32_t lastKeyData = 1;
    int32_t pendingCharacter = -1;

    static std::vector<uint32_t> defaultIcon;
    static int defaultIconWidth;
    static bool classRegistered;
    static int windowCount;
};
