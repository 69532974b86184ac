#pragma once

#include <cstdint>
#include <map>

#include <SDL.h>

#include "platform/NativePlatform.h"
#include "platform/SdlDisplay.h"

class SdlWindow;

// The platform over SDL2: video subsystem as the window class, SDL windows, the SDL display.
// Presents wait for the display's refresh unless vsync is turned off before a device opens.
class SdlPlatform : public NativePlatform {
public:
    static SdlPlatform& instance();

    void registerWindowClass() override;
    void unregisterWindowClass() override;
    std::unique_ptr<NativeWindow> createWindow() override;
    void getScreenSize(int& width, int& height) override;
    void getScreenOrigin(int& x, int& y) override;
    bool chooseScreen(int number) override;
    // SDL's index of the monitor windows open on.
    int screenIndex() const;
    NativeDisplay& getDisplay() override { return display; }

    void setVsync(bool on) { vsync = on; }
    bool getVsync() const { return vsync; }

    // Moves every pending SDL event to the window it belongs to; the rest are dropped.
    void pumpEvents();
    void attach(uint32_t windowId, SdlWindow* window);
    void detach(uint32_t windowId);

private:
    SdlPlatform();

    SdlDisplay display;
    bool vsync = true;
    int chosenScreen = 0;
    std::map<uint32_t, SdlWindow*> windows;
};
