#pragma once

// A private Xvfb server for one test, and a small X client of the test's own: it finds the
// program's windows, reads their pixels and sends them the window manager's close request.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/common/XvfbServer.h"

class XServer {
public:
    // Starts a private Xvfb and connects to it.
    XServer(int width = 1024, int height = 768)
        : server(std::to_string(width) + "x" + std::to_string(height) + "x24"), name(server.display)
    {
        if (name.empty())
            throw std::runtime_error("Xvfb did not start");
        // Windows come and go under the test's feet; a request about a gone one is no failure.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        display = XOpenDisplay(name.c_str());
        if (!display)
            throw std::runtime_error("can not connect to " + name);
    }
    ~XServer()
    {
        if (display)
            XCloseDisplay(display);
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    struct WindowInfo {
        Window id = 0;
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    // Shown top-level windows with the given title.
    std::vector<WindowInfo> windows(const std::string& title)
    {
        std::vector<WindowInfo> found;
        Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
        unsigned int count = 0;
        XSync(display, False);
        if (!XQueryTree(display, root, &root, &parent, &children, &count))
            return found;
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
                continue;
            // Any encoding: SDL's message boxes name themselves in UTF8_STRING, which XFetchName skips.
            XTextProperty windowName{};
            if (XGetWMName(display, children[i], &windowName) && windowName.value) {
                if (windowName.format == 8 &&
                    title == std::string(reinterpret_cast<const char*>(windowName.value), windowName.nitems))
                    found.push_back({children[i], attributes.x, attributes.y, attributes.width, attributes.height});
                XFree(windowName.value);
            }
        }
        if (children)
            XFree(children);
        return found;
    }

    std::optional<WindowInfo> waitForWindow(const std::string& title, int width, int height, double seconds)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            for (const WindowInfo& w : windows(title))
                if (w.width == width && w.height == height)
                    return w;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return std::nullopt;
    }

    // The window's pixels as 0x00RRGGBB, row by row.
    std::vector<uint32_t> screenshot(const WindowInfo& window)
    {
        XSync(display, False);
        XImage* image = XGetImage(display, window.id, 0, 0, static_cast<unsigned>(window.width),
                                  static_cast<unsigned>(window.height), AllPlanes, ZPixmap);
        std::vector<uint32_t> pixels;
        if (!image)
            return pixels;
        pixels.reserve(static_cast<size_t>(window.width) * window.height);
        for (int y = 0; y < window.height; ++y)
            for (int x = 0; x < window.width; ++x)
                pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu);
        XDestroyImage(image);
        return pixels;
    }

    // What a window manager sends when the close box is pressed.
    void requestClose(const WindowInfo& window)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window.id;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window.id, False, NoEventMask, &event);
        XFlush(display);
    }

    std::string environment() const { return "DISPLAY=" + name; }

private:
    XvfbServer server;

public:
    std::string name;
    Display* display = nullptr;
};
