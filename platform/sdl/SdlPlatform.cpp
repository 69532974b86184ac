#include "platform/sdl/SdlPlatform.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/sdl/SdlError.h"
#include "platform/sdl/SdlMessageBox.h"
#include "platform/sdl/SdlWindow.h"

namespace {

struct Notice {
    std::string title;
    std::string text;
};

// Registered once, before any thread can post: SDL_RegisterEvents is not thread-safe.
Uint32 noticeEvent()
{
    static const Uint32 type = SDL_RegisterEvents(1);
    return type;
}

} // namespace

SdlPlatform& SdlPlatform::instance()
{
    static SdlPlatform platform;
    return platform;
}

SdlPlatform::SdlPlatform() : display(*this)
{
    noticeEvent();
    // Ctrl+C and SIGTERM keep their usual meaning instead of becoming a quit event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // X11 windows in the screen's TrueColor visual: the pixels written are the screen's own,
    // with no colour map between them (SDL would otherwise prefer DirectColor for gamma).
    setenv("SDL_VIDEO_X11_NODIRECTCOLOR", "1", 0);
}

std::unique_ptr<NativeWindow> SdlPlatform::openWindow(const NativeWindowPlacement& placement)
{
    return std::make_unique<SdlWindow>(*this, placement);
}

bool SdlPlatform::chooseScreen(int number)
{
    chosenScreen = number;
    if (number < 0)
        return false;
    if (number == 0)
        return true;
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return number <= SDL_GetNumVideoDisplays();
    // Before SDL is started the monitors are counted on a video subsystem of their own, so that an
    // absent one is said at once; without an answer the number is taken on trust, and falls back
    // when a window opens.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return true;
    const int count = SDL_GetNumVideoDisplays();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return count < 1 || number <= count;
}

int SdlPlatform::screenIndex() const
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return 0;
    const int count = SDL_GetNumVideoDisplays();
    if (chosenScreen >= 1 && chosenScreen <= count)
        return chosenScreen - 1;
    SDL_Point pointer{0, 0};
    SDL_GetGlobalMouseState(&pointer.x, &pointer.y);
    for (int i = 0; i < count; ++i) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_PointInRect(&pointer, &bounds))
            return i;
    }
    return 0;
}

void SdlPlatform::getScreenSize(int& width, int& height)
{
    width = 0;
    height = 0;
    SDL_DisplayMode mode;
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetCurrentDisplayMode(screenIndex(), &mode) == 0) {
        width = mode.w;
        height = mode.h;
    }
}

void SdlPlatform::getScreenOrigin(int& x, int& y)
{
    x = 0;
    y = 0;
    SDL_Rect bounds;
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDisplayBounds(screenIndex(), &bounds) == 0) {
        x = bounds.x;
        y = bounds.y;
    }
}

void SdlPlatform::attach(uint32_t windowId, SdlWindow* window) { windows[windowId] = window; }

void SdlPlatform::detach(uint32_t windowId) { windows.erase(windowId); }

void SdlPlatform::pumpEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        uint32_t windowId = 0;
        switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: windowId = event.key.windowID; break;
        case SDL_TEXTINPUT: windowId = event.text.windowID; break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: windowId = event.button.windowID; break;
        case SDL_WINDOWEVENT: windowId = event.window.windowID; break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET: display.markSurfacesLost(); continue;
        default:
            if (event.type == noticeEvent()) {
                const std::unique_ptr<Notice> notice(static_cast<Notice*>(event.user.data1));
                SdlMessageBox().show(notice->title, notice->text);
            }
            // Mouse motion included: the cursor is polled, so input never lags behind it.
            continue;
        }
        auto found = windows.find(windowId);
        if (found != windows.end())
            found->second->translate(event);
    }
}

void SdlPlatform::postNotice(const std::string& title, const std::string& text)
{
    auto notice = std::make_unique<Notice>(Notice{title, text});
    SDL_Event event{};
    event.type = noticeEvent();
    event.user.data1 = notice.get();
    if (event.type != static_cast<Uint32>(-1) && SDL_WasInit(SDL_INIT_VIDEO) && SDL_PushEvent(&event) == 1) {
        static_cast<void>(notice.release()); // the pump owns it now
        return;
    }
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
}

std::string SdlPlatform::displayProblem()
{
    auto value = [](const char* name) {
        const char* text = std::getenv(name);
        return std::string(text ? text : "");
    };
    const std::string asked = value("SDL_VIDEODRIVER");
    const std::string x11 = value("DISPLAY");
    const std::string wayland = value("WAYLAND_DISPLAY");
    if (asked.empty() && x11.empty() && wayland.empty())
        return "Main; No display found (neither DISPLAY nor WAYLAND_DISPLAY is set); "
               "SDL_VIDEODRIVER=dummy plays without one";

    // A display named but not there (a stale DISPLAY) makes SDL fall back to a driver that
    // shows nothing; only a driver asked for by name may be headless.
    std::string driver;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        const char* current = SDL_GetCurrentVideoDriver();
        driver = current ? current : "";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    bool askedFor = false;
    for (size_t start = 0; !driver.empty() && start <= asked.size();) {
        size_t end = asked.find(',', start);
        if (end == std::string::npos)
            end = asked.size();
        askedFor = askedFor || SDL_strcasecmp(asked.substr(start, end - start).c_str(), driver.c_str()) == 0;
        start = end + 1;
    }
    const bool headless = driver == "offscreen" || driver == "dummy";
    if (!driver.empty() && (askedFor || !headless))
        return std::string();
    const std::string name =
        !x11.empty() || wayland.empty() ? "'" + x11 + "' (DISPLAY)" : "'" + wayland + "' (WAYLAND_DISPLAY)";
    return "Main; Could not open the display " + name + "; SDL_VIDEODRIVER=dummy plays without one";
}
