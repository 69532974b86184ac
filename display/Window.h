#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/NativeMessage.h"
#include "support/Point.h"
#include "support/Rect.h"

class MsgQueue;
class NativePlatform;
class NativeWindow;

// The top-level window: sizes and places itself from a requested client rectangle, turns
// native messages into queue messages, and handles one native message per pump.
class Window {
public:
    // Over the SDL platform.
    Window();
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

    // The window procedure: what one native message does.
    void windowProc(const NativeMessage& message);

    // The icon every window gets from its creation on (0xAARRGGBB, rows contiguous); an empty
    // picture leaves windows with the desktop's default.
    static void setDefaultIcon(const uint32_t* pixels, int width, int height);

    // Process-wide bookkeeping of the window class.
    static int getWindowCount();
    static bool isClassRegistered();

private:
    void createNativeWindow();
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

    static std::vector<uint32_t> defaultIcon;
    static int defaultIconWidth;
    static bool classRegistered;
    static int windowCount;
    static NativePlatform* classPlatform;
};
