#pragma once

#include <functional>
#include <vector>

#include "platform/NativePlatform.h"
#include "platform/fake/FakeDisplay.h"

class FakeWindow;

// The platform for tests: windows and a display in memory.
class FakePlatform : public NativePlatform {
public:
    std::unique_ptr<NativeWindow> openWindow(const NativeWindowPlacement& placement) override;
    void getScreenSize(int& width, int& height) override;
    void getScreenOrigin(int& x, int& y) override;
    bool chooseScreen(int number) override;
    NativeDisplay& getDisplay() override { return display; }

    // The most recently opened window that is still open, or null.
    FakeWindow* liveWindow() const;
    // Called with every window as it opens.
    std::function<void(FakeWindow&)> onOpen;

    FakeDisplay display;
    int screenWidth = 1024;
    int screenHeight = 768;
    int screenX = 0;
    int screenY = 0;
    // The monitor asked for, and how many there are.
    int chosenScreen = 0;
    int screens = 1;
    int windowsCreated = 0;
    bool cursorHidden = false;
    // Every open window, oldest first.
    std::vector<FakeWindow*> windows;
};
