/*
 * Lets tests run SDL's X11 driver against a private Xvfb server and read window origin and size
 * back through an Xlib probe on that server. Construction starts the server, connects the probe
 * and points SDL_VIDEODRIVER and DISPLAY at it; destruction puts back only the driver variable.
 * Geometry reads map a device to its X11 window through SdlWindow first.
 */
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "display/DirectDrawDevice2D.h"
#include "platform/sdl/SdlWindow.h"
#include "tests/common/XvfbServer.h"
#include "tests/display/XProbe.h"

// SDL's X11 driver on a private Xvfb of one or more screens, with an Xlib reader of what the
// server itself says; the environment is put back afterwards.
class OnXvfb {
public:
    // The probe connects to server.display, so server must be built first; the members are
    // declared in that order, which this depends on.
    explicit OnXvfb(const std::vector<std::string>& screens) : server(screens), probe(server.display)
    {
        // An unset variable is saved as empty, and the destructor then unsets it instead of
        // restoring a value.
        oldDriver = std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "";
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("DISPLAY", server.display.c_str(), 1);
    }
    explicit OnXvfb(const std::string& screen) : OnXvfb(std::vector<std::string>{screen}) {}
    ~OnXvfb()
    {
        if (oldDriver.empty())
            unsetenv("SDL_VIDEODRIVER");
        else
            setenv("SDL_VIDEODRIVER", oldDriver.c_str(), 1);
    }
    // A copy would restore the driver variable a second time on destruction.
    OnXvfb(const OnXvfb&) = delete;
    OnXvfb& operator=(const OnXvfb&) = delete;

    bool ready() const { return probe.connected(); }

    // Returns the X11 window behind the device's window, or 0 when the handle is not an SdlWindow.
    static unsigned long xWindow(DirectDrawDevice2D& device)
    {
        auto* window = dynamic_cast<SdlWindow*>(device.getWindow().getHandle());
        return window ? window->getX11Window() : 0;
    }
    bool clientOrigin(DirectDrawDevice2D& device, int& x, int& y) { return probe.origin(xWindow(device), x, y); }
    bool clientSize(DirectDrawDevice2D& device, int& width, int& height)
    {
        return probe.size(xWindow(device), width, height);
    }

    XvfbServer server;
    XProbe probe;

private:
    std::string oldDriver;
};
