#include "platform/sdl/X11BoxFocus.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

// The watcher's connection: its errors (a box gone between finding and focusing it) are
// expected and dropped; every other connection's go to the handler that was there before.
std::atomic<Display*> watching{nullptr};
XErrorHandler previousHandler = nullptr;

int dropWatcherErrors(Display* display, XErrorEvent* error)
{
    if (display == watching.load())
        return 0;
    return previousHandler ? previousHandler(display, error) : 0;
}

std::vector<Window> topLevel(Display* display)
{
    Window root = DefaultRootWindow(display);
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<Window> found;
    if (XQueryTree(display, root, &root, &parent, &children, &count) && children)
        found.assign(children, children + count);
    if (children)
        XFree(children);
    return found;
}

bool viewable(Display* display, Window window)
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// WM_NAME of any encoding: SDL's box stores it as UTF8_STRING, which XFetchName does not read.
bool titled(Display* display, Window window, const std::string& title)
{
    XTextProperty name{};
    const bool same = XGetWMName(display, window, &name) && name.value && name.format == 8 &&
                      std::string(reinterpret_cast<const char*>(name.value), name.nitems) == title;
    if (name.value)
        XFree(name.value);
    return same;
}

bool managed(Display* display)
{
    // Every window manager of today names itself on the root window (EWMH).
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* value = nullptr;
    const bool named = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, AnyPropertyType,
                                          &type, &format, &items, &after, &value) == Success &&
                       type != None && items > 0;
    if (value)
        XFree(value);
    return named;
}

} // namespace

X11BoxFocus::X11BoxFocus(std::string title)
{
    const char* name = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!name || !*name || (wayland && *wayland))
        return;
    // Installed here, on the thread that shows the box, before any X call of the watcher; and
    // again for every box, as SDL puts back the handler it found when its video stops.
    if (const XErrorHandler found = XSetErrorHandler(dropWatcherErrors); found != dropWatcherErrors)
        previousHandler = found;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return;
    watching = display;
    // The windows there are before the box, taken before it can appear; then the connection is
    // the watcher's alone.
    if (managed(display)) {
        watching = nullptr;
        XCloseDisplay(display);
        return;
    }
    std::vector<Window> existing = topLevel(display);
    std::sort(existing.begin(), existing.end());
    watcher = std::jthread([display, existing = std::move(existing), title = std::move(title)](
                               const std::stop_token& stop) { watch(stop, display, existing, title); });
}

X11BoxFocus::~X11BoxFocus()
{
    if (watcher.joinable()) {
        watcher.request_stop();
        watcher.join();
    }
}

void X11BoxFocus::watch(const std::stop_token& stop, Display* display, const std::vector<unsigned long>& existing,
                        const std::string& title)
{
    Window before = None;
    int revert = RevertToPointerRoot;
    XGetInputFocus(display, &before, &revert);
    bool focused = false;
    while (!stop.stop_requested()) {
        if (!focused) {
            for (Window window : topLevel(display)) {
                if (std::binary_search(existing.begin(), existing.end(), window) || !viewable(display, window) ||
                    !titled(display, window, title))
                    continue;
                XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
                XSync(display, False);
                focused = true;
                break;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(focused ? 20 : 5));
    }
    // The window that had the keyboard gets it back, if it is still there.
    if (focused && before != None && before != PointerRoot && viewable(display, before))
        XSetInputFocus(display, before, revert, CurrentTime);
    XSync(display, False);
    watching = nullptr;
    XCloseDisplay(display);
}
