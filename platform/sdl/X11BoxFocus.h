#pragma once

#include <string>
#include <thread>
#include <vector>

struct _XDisplay;

// While one of SDL's message boxes shows on an X server without a window manager, gives the box
// the keyboard: nothing else would, so Return and Escape would reach the window that had it
// instead of the box. SDL's box draws on a connection of its own and hands out no window, so it
// is found as a new top-level window with the box's title. The focus goes back where it was
// when the box has gone. With a window manager (or without an X display) nothing is done: the
// manager gives a new box the focus itself.
class X11BoxFocus {
public:
    // Made just before the box is shown, with its title.
    explicit X11BoxFocus(std::string title);
    // After the box has gone: the watch ends and the focus goes back.
    ~X11BoxFocus();
    X11BoxFocus(const X11BoxFocus&) = delete;
    X11BoxFocus& operator=(const X11BoxFocus&) = delete;

private:
    // Gives the first new window titled `title` the keyboard, until asked to stop; then the
    // keyboard goes back and the connection is closed.
    static void watch(const std::stop_token& stop, _XDisplay* display, const std::vector<unsigned long>& existing,
                      const std::string& title);

    std::jthread watcher;
};
