#pragma once

#include <cstdint>
#include <map>
#include <string>

#include <SDL.h>

#include "platform/NativePlatform.h"
#include "platform/sdl/SdlDisplay.h"

class SdlWindow;

// The platform over SDL2: SDL windows and the SDL display. Presents wait for the display's
// refresh unless vsync is turned off before a device opens. One per process: SDL's state is.
class SdlPlatform : public NativePlatform {
public:
    static SdlPlatform& instance();

    std::unique_ptr<NativeWindow> openWindow(const NativeWindowPlacement& placement) override;
    void getScreenSize(int& width, int& height) override;
    void getScreenOrigin(int& x, int& y) override;
    bool chooseScreen(int number) override;
    // SDL's index of the monitor windows open on.
    int screenIndex() const;
    NativeDisplay& getDisplay() override { return display; }

    void setVsync(bool on) { vsync = on; }
    bool getVsync() const { return vsync; }

    // Moves every pending SDL event to the window it belongs to; the rest are dropped. Notices
    // are shown here, on the thread that pumps.
    void pumpEvents();
    // A message for the viewer from any thread, shown in a box by the next pump (said on
    // standard error at once when no pump can come: the video subsystem is not started).
    static void postNotice(const std::string& title, const std::string& text);
    void attach(uint32_t windowId, SdlWindow* window);
    void detach(uint32_t windowId);

    // Why SDL can not show anything here, or empty. SDL falls back to an invisible off-screen
    // driver when there is no display (none named, or a stale DISPLAY), where a window would
    // wait forever for a viewer; a headless driver has to be asked for by name
    // (SDL_VIDEODRIVER=dummy).
    static std::string displayProblem();

private:
    SdlPlatform();

    SdlDisplay display;
    bool vsync = true;
    int chosenScreen = 0;
    std::map<uint32_t, SdlWindow*> windows;
};
