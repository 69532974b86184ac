#include "platform/FakePlatform.h"

#include "platform/FakeWindow.h"

void FakePlatform::registerWindowClass()
{
    classRegistered = true;
    ++registrations;
}

void FakePlatform::unregisterWindowClass()
{
    classRegistered = false;
}

std::unique_ptr<NativeWindow> FakePlatform::createWindow()
{
    return std::make_unique<FakeWindow>(*this);
}

void FakePlatform::getScreenSize(int& width, int& height)
{
    width = screenWidth;
    height = screenHeight;
}

FakeWindow* FakePlatform::liveWindow() const
{
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if ((*it)->exists)
            return *it;
    return nullptr;
}
