/*
 * Holds one Xlib connection, opened from a display name in the constructor and closed in the
 * destructor, and answers questions about windows on it: root position, size, screen number, icon
 * size and pixels, plus warping the pointer. The connection is kept as an opaque pointer so that
 * no Xlib type reaches the header, and as() casts it back for each call. Each query gives up with
 * false or -1 when there is no connection, and every method but pixels also does so for window id
 * 0. Most queries call XSync first, so requests sent earlier on this connection reach the server
 * before it is read.
 */
#include "tests/display/XProbe.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

Display* as(void* connection) { return static_cast<Display*>(connection); }

} // namespace

XProbe::XProbe(const std::string& display)
{
    // An empty name leaves the connection null: connected() then reports false and every method
    // returns early.
    if (!display.empty())
        connection = XOpenDisplay(display.c_str());
}

XProbe::~XProbe()
{
    if (connection)
        XCloseDisplay(as(connection));
}

bool XProbe::origin(unsigned long window, int& x, int& y)
{
    if (!connection || !window)
        return false;
    // XSync waits until the server has handled every request sent so far, so the position read
    // next includes any move already queued.
    XSync(as(connection), False);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(as(connection), window, &attributes))
        return false;
    ::Window child = 0;
    // Translating the window's own (0, 0) into root coordinates gives the client area's corner.
    // child receives the subwindow at that point and is not used.
    return XTranslateCoordinates(as(connection), window, attributes.root, 0, 0, &x, &y, &child);
}

int XProbe::screenOf(unsigned long window)
{
    XWindowAttributes attributes;
    if (!connection || !window)
        return -1;
    XSync(as(connection), False);
    if (!XGetWindowAttributes(as(connection), window, &attributes))
        return -1;
    return XScreenNumberOfScreen(attributes.screen);
}

bool XProbe::size(unsigned long window, int& width, int& height)
{
    XWindowAttributes attributes;
    // Unlike the other queries, size does no XSync, so it reads whatever the server holds when the
    // request arrives.
    if (!connection || !window || !XGetWindowAttributes(as(connection), window, &attributes))
        return false;
    width = attributes.width;
    height = attributes.height;
    return true;
}

void XProbe::movePointer(int x, int y)
{
    if (connection)
        movePointer(DefaultScreen(as(connection)), x, y);
}

void XProbe::movePointer(int screen, int x, int y)
{
    // A screen number outside 0..ScreenCount-1 is ignored rather than passed to RootWindow.
    if (!connection || screen < 0 || screen >= ScreenCount(as(connection)))
        return;
    // With None as the source window, the pointer goes to (x, y) on that screen's root. The XSync
    // below makes sure the move has happened before the caller goes on.
    XWarpPointer(as(connection), None, RootWindow(as(connection), screen), 0, 0, 0, 0, x, y);
    XSync(as(connection), False);
}

bool XProbe::iconSize(unsigned long window, int& width, int& height)
{
    if (!connection || !window)
        return false;
    Atom property = XInternAtom(as(connection), "_NET_WM_ICON", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // This asks for up to 1 << 20 CARDINAL items. Xlib hands format-32 data back as longs, which
    // is why the words are read as unsigned long and count is a number of items.
    if (XGetWindowProperty(as(connection), window, property, 0, 1 << 20, False, XA_CARDINAL, &type, &format, &count,
                           &after, &data) != Success ||
        !data)
        return false;
    // Pictures one after the other: width, height, then width x height ARGB words.
    const unsigned long* words = reinterpret_cast<const unsigned long*>(data);
    width = 0;
    height = 0;
    for (unsigned long at = 0; at + 2 <= count;) {
        unsigned long w = words[at];
        unsigned long h = words[at + 1];
        // This stops at a picture that claims more words than remain. For example, with count 10
        // and a 2 x 2 picture at 0, 4 <= 8 passes and the next picture starts at 6.
        if (w * h > count - at - 2)
            break;
        // Only a strictly wider picture replaces the kept one, so on a tie the first one wins, and
        // height follows whichever width is kept.
        if (static_cast<int>(w) > width) {
            width = static_cast<int>(w);
            height = static_cast<int>(h);
        }
        at += 2 + w * h;
    }
    XFree(data);
    // The data is freed on every path that read it. Without one complete picture of nonzero width,
    // the result is false.
    return width > 0;
}

bool XProbe::pixels(unsigned long window, std::vector<uint32_t>& out, int& width, int& height)
{
    if (!connection)
        return false;
    XSync(as(connection), False);
    // Window 0 reads the root of the default screen.
    const ::Window drawable = window ? window : DefaultRootWindow(as(connection));
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(as(connection), drawable, &attributes))
        return false;
    // This reads the whole window from its corner, in every plane, in the server's pixel layout.
    XImage* image = XGetImage(as(connection), drawable, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image)
        return false;
    width = attributes.width;
    height = attributes.height;
    out.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out[static_cast<size_t>(y) * width + x] = static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF);
    XDestroyImage(image);
    return true;
}
