/*
 * Serves windows and screen geometry from fields tests set; each opened FakeWindow registers
 * itself in `windows`, so liveWindow is the newest one still open.
 */
#include "platform/fake/FakePlatform.h"

#include "platform/fake/FakeWindow.h"

std::unique_ptr<NativeWindow> FakePlatform::openWindow(const NativeWindowPlacement& placement)
{
    auto window = std::make_unique<FakeWindow>(*this, placement);
    if (onOpen)
        onOpen(*window);
    return window;
}

void FakePlatform::getScreenSize(int& width, int& height)
{
    width = screenWidth;
    height = screenHeight;
}

void FakePlatform::getScreenOrigin(int& x, int& y)
{
    x = screenX;
    y = screenY;
}

bool FakePlatform::chooseScreen(int number)
{
    chosenScreen = number;
    // The number asked for is recorded even when it is refused.
    return number >= 0 && number <= screens;
}

FakeWindow* FakePlatform::liveWindow() const { return windows.empty() ? nullptr : windows.back(); }
