#pragma once

#include <memory>

#include "platform/NativeWindow.h"

class NativeDisplay;

// The machine beneath the program: windows on a monitor, and the display frames are shown
// through. The real one is SdlPlatform; tests use FakePlatform.
class NativePlatform {
public:
    virtual ~NativePlatform() = default;

    // Opens a window on the monitor windows open on.
    virtual std::unique_ptr<NativeWindow> openWindow(const NativeWindowPlacement& placement) = 0;
    // Size of that monitor in pixels, in its current mode, and where its top-left corner lies
    // on the desktop.
    virtual void getScreenSize(int& width, int& height) = 0;
    virtual void getScreenOrigin(int& x, int& y) = 0;
    // The monitor windows open on: 1 the first, 2 the second, ...; 0 the one that holds the
    // mouse pointer. False when there is no such monitor (the pointer's is used then).
    virtual bool chooseScreen(int number) = 0;

    // The display, shared by every display object made over this platform.
    virtual NativeDisplay& getDisplay() = 0;
};
