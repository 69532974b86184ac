#pragma once

#include <memory>

#include "platform/NativePlatform.h"
#include "platform/web/WebDisplay.h"

class WebWindow;

// The page as the machine beneath the program: one window, the tab, on one screen, the
// window's inner size; the DOM's keys (by their `code`, WebKeys) and the pointer over the canvas
// are handed to the window open at the time. Made once; its DOM handlers stay for the page's life.
class WebPlatform : public NativePlatform {
public:
    WebPlatform();

    std::unique_ptr<NativeWindow> openWindow(const NativeWindowPlacement& placement) override;
    void getScreenSize(int& width, int& height) override;
    void getScreenOrigin(int& x, int& y) override;
    // The tab is the only screen: 0 (the pointer's) and 1.
    bool chooseScreen(int number) override;
    NativeDisplay& getDisplay() override { return display; }

    // A window registers itself while it is open.
    void attach(WebWindow* window) { live = window; }
    void detach(const WebWindow* window);

    // From the DOM handlers.
    bool keyEvent(bool down, const char* code, const char* key, bool repeat, bool control, bool alt, bool meta);
    void pointerEvent(double cssX, double cssY, int button);

private:
    WebDisplay display;
    WebWindow* live = nullptr;
};
