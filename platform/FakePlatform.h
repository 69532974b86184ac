#pragma once

#include <vector>

#include "platform/FakeDisplay.h"
#include "platform/NativePlatform.h"

class FakeWindow;

// The platform for tests: windows and a display in memory.
class FakePlatform : public NativePlatform {
public:
    void registerWindowClass() override;
    void unregisterWindowClass() override;
    std::unique_ptr<NativeWindow> createWindow() override;
    void getScreenSize(int& width, int& height) override;
    void getScreenOrigin(int& x, int& y) override;
    bool chooseScreen(int number) override;
    NativeDisplay& getDisplay() override { return display; }

    // The most recently made window that still exists, or null.
    FakeWindow* liveWindow() const;

    FakeDisplay display;
    int screenWidth = 1024;
    int screenHeight = 768;
    int screenX = 0;
    int screenY = 0;
    // The monitor asked for, and how many there are.
    int chosenScreen = 0;
    int screens = 1;
    bool classRegistered = false;
    int registrations = 0;
    int windowsCreated = 0;
    bool cursorHidden = false;
    // Every FakeWindow object alive, oldest first.
    std::vector<FakeWindow*> windows;
};
