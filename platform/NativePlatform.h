#pragma once

#include <memory>

class NativeDisplay;
class NativeWindow;

// Makes the native windows and gives the display. The real one is SdlPlatform; tests use
// FakePlatform.
class NativePlatform {
public:
    virtual ~NativePlatform() = default;

    // The window class, registered before the first window and unregistered after the last.
    virtual void registerWindowClass() = 0;
    virtual void unregisterWindowClass() = 0;
    virtual std::unique_ptr<NativeWindow> createWindow() = 0;
    // Size of the screen in pixels, in its current mode: the monitor windows open on.
    virtual void getScreenSize(int& width, int& height) = 0;
    // Where that monitor's top-left corner lies on the desktop.
    virtual void getScreenOrigin(int& x, int& y) = 0;
    // The monitor windows open on: 1 the first, 2 the second, ...; 0 the one that holds the
    // mouse pointer. False when there is no such monitor (the pointer's is used then).
    virtual bool chooseScreen(int number) = 0;

    // The display, shared by every display object made over this platform.
    virtual NativeDisplay& getDisplay() = 0;
};
