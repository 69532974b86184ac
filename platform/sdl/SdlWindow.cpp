#include "platform/sdl/SdlWindow.h"

#include <algorithm>

#include <SDL_syswm.h>

#include "platform/sdl/SdlError.h"
#include "platform/sdl/SdlKeys.h"
#include "platform/sdl/SdlPlatform.h"

SdlWindow::SdlWindow(SdlPlatform& owner, const NativeWindowPlacement& placement) : platform(owner)
{
    // SDL counts its starts: video stays up while any window is open.
    videoStarted = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (!videoStarted) {
        sdlFailed("SDL_InitSubSystem(video)");
        return;
    }
    const std::string& title = placement.title;
    const int x = placement.x;
    const int y = placement.y;
    const int width = placement.width;
    const int height = placement.height;
    // Shown only once in place, so that it never appears first where it was made.
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (!placement.caption)
        flags |= SDL_WINDOW_BORDERLESS;
    // SDL refuses empty windows; a zero-sized client area gets one pixel.
    // Made for OpenGL from the start where it can be: an OpenGL renderer would otherwise
    // recreate the window, losing its place and its full-screen state.
    // Made on the monitor windows open on, then put in place: X11 can not move a window from one
    // X screen to another, and SDL picks the screen when it makes the window.
    const int onMonitor = static_cast<int>(SDL_WINDOWPOS_UNDEFINED_DISPLAY(platform.screenIndex()));
    window = SDL_CreateWindow(title.c_str(), onMonitor, onMonitor, std::max(width, 1), std::max(height, 1),
                              flags | SDL_WINDOW_OPENGL);
    if (!window)
        window = SDL_CreateWindow(title.c_str(), onMonitor, onMonitor, std::max(width, 1), std::max(height, 1), flags);
    if (!window) {
        sdlFailed("SDL_CreateWindow");
        return;
    }
    SDL_SetWindowPosition(window, x, y);
    if (placement.visible)
        SDL_ShowWindow(window);
    id = SDL_GetWindowID(window);
    platform.attach(id, this);
    placedX = x;
    placedY = y;
}

void SdlWindow::restorePlacement()
{
    if (!window || (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN))
        return;
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(window, &x, &y);
    if (x != placedX || y != placedY)
        SDL_SetWindowPosition(window, placedX, placedY);
}

unsigned long SdlWindow::getX11Window() const
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return 0;
    return info.info.x11.window;
}

void SdlWindow::move(int x, int y, int width, int height)
{
    if (!window)
        return;
    SDL_SetWindowSize(window, std::max(width, 1), std::max(height, 1));
    SDL_SetWindowPosition(window, x, y);
    placedX = x;
    placedY = y;
}

void SdlWindow::show()
{
    if (window)
        SDL_ShowWindow(window);
}

SdlWindow::~SdlWindow()
{
    if (window) {
        platform.detach(id);
        SDL_DestroyWindow(window);
    }
    if (videoStarted)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlWindow::pollEvent(InputEvent& out)
{
    // Always drained, so that SDL's own queue never fills up with motion while messages wait.
    platform.pumpEvents();
    if (pending.empty())
        return false;
    out = pending.front();
    pending.pop_front();
    return true;
}

void SdlWindow::getCursorPosition(int& x, int& y)
{
    // Over the window, the position its own motion events left: under X11 SDL caches the global
    // position and refreshes it only on raw input events, which a moved pointer need not send.
    if (window && SDL_GetMouseFocus() == window) {
        SDL_GetMouseState(&x, &y);
        return;
    }
    int globalX = 0;
    int globalY = 0;
    int windowX = 0;
    int windowY = 0;
    SDL_GetGlobalMouseState(&globalX, &globalY);
    if (window)
        SDL_GetWindowPosition(window, &windowX, &windowY);
    x = globalX - windowX;
    y = globalY - windowY;
}

void SdlWindow::setCursorPosition(int x, int y)
{
    if (window)
        SDL_WarpMouseInWindow(window, x, y);
}

void SdlWindow::hideCursor() { SDL_ShowCursor(SDL_DISABLE); }

void SdlWindow::fillScreen()
{
    if (!window)
        return;
    // Without a window manager nobody acts on the full-screen request: the window covers its
    // monitor by itself first.
    SDL_Rect bounds;
    int index = SDL_GetWindowDisplayIndex(window);
    if (SDL_GetDisplayBounds(index < 0 ? 0 : index, &bounds) == 0) {
        SDL_SetWindowBordered(window, SDL_FALSE);
        SDL_SetWindowPosition(window, bounds.x, bounds.y);
        SDL_SetWindowSize(window, bounds.w, bounds.h);
        placedX = bounds.x;
        placedY = bounds.y;
    }
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void SdlWindow::setResizable(bool resizable)
{
    if (window)
        SDL_SetWindowResizable(window, resizable ? SDL_TRUE : SDL_FALSE);
}

void SdlWindow::setIcon(const uint32_t* pixels, int width, int height)
{
    if (!window || !pixels || width <= 0 || height <= 0)
        return;
    // SDL copies the pixels; the surface only lends them for the call.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), width, height, 32, width * 4,
                                                           SDL_PIXELFORMAT_ARGB8888);
    if (!icon)
        return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

void SdlWindow::translate(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const SDL_Keysym& sdlKey = event.key.keysym;
        const Key key = keyFromSdl(sdlKey);
        // Alt, F10 and keys pressed with the left Alt alone belong to the desktop.
        const bool systemKey =
            key == Key::ALT || key == functionKey(10) || ((sdlKey.mod & KMOD_LALT) && !(sdlKey.mod & KMOD_CTRL));
        if (key == Key::NONE || systemKey)
            break;
        InputEvent pressed;
        pressed.type = event.type == SDL_KEYDOWN ? InputEventType::KEY_DOWN : InputEventType::KEY_UP;
        pressed.key = key;
        pressed.repeat = event.key.repeat != 0;
        pressed.control = (sdlKey.mod & KMOD_CTRL) != 0;
        pressed.alt = (sdlKey.mod & KMOD_ALT) != 0;
        push(pressed);
        break;
    }
    case SDL_TEXTINPUT: {
        SDL_Keymod mod = SDL_GetModState();
        if ((mod & KMOD_LALT) && !(mod & KMOD_CTRL))
            break;
        for (char32_t character : codePointsFromUtf8(event.text.text)) {
            InputEvent typed;
            typed.type = InputEventType::TEXT;
            typed.character = character;
            push(typed);
        }
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT)
            push(InputEvent{event.type == SDL_MOUSEBUTTONDOWN ? InputEventType::BUTTON_DOWN
                                                              : InputEventType::BUTTON_UP});
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: {
            // A window brought forward by a click is being clicked right now.
            InputEvent activated{InputEventType::ACTIVATED};
            activated.byClick = (SDL_GetGlobalMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) != 0;
            push(activated);
            break;
        }
        case SDL_WINDOWEVENT_FOCUS_LOST: push(InputEvent{InputEventType::DEACTIVATED}); break;
        case SDL_WINDOWEVENT_CLOSE: push(InputEvent{InputEventType::CLOSE_REQUESTED}); break;
        case SDL_WINDOWEVENT_EXPOSED:
            ++exposures;
            push(InputEvent{InputEventType::EXPOSED});
            break;
        default: break;
        }
        break;
    default: break;
    }
}
