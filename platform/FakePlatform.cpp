/*
 * Gives tests a platform whose screen and monitor count are fields; each window it makes registers
 * itself in windows.
 */
#include "platform/FakePlatform.h"

#include "platform/FakeWindow.h"

void FakePlatform::registerWindowClass()
{
    classRegistered = true;
    ++registrations;
}

void FakePlatform::unregisterWindowClass() { classRegistered = false; }

std::unique_ptr<NativeWindow> FakePlatform::createWindow() { return std::make_unique<FakeWindow>(*this); }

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
    // Recorded even on failure; numbers 0 through screens inclusive succeed.
    chosenScreen = number;
    return number >= 0 && number <= screens;
}

FakeWindow* FakePlatform::liveWindow() const
{
    // Newest first, skipping windows destroyed but not yet deleted.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if ((*it)->exists)
            return *it;
    return nullptr;
}
