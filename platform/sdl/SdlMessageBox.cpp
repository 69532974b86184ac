#include "platform/sdl/SdlMessageBox.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <SDL.h>

#include "platform/sdl/X11BoxFocus.h"

namespace {

// Shows a box with the keyboard on it; no key given to the box, nor any key up SDL makes up
// as the keyboard leaves its window, reaches a window afterwards.
int showBox(const SDL_MessageBoxData& box, int& chosen)
{
    int result = 0;
    {
        X11BoxFocus focus(box.title ? box.title : "");
        result = SDL_ShowMessageBox(&box, &chosen);
    }
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
    }
    return result;
}

} // namespace

bool SdlMessageBox::displayAvailable()
{
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0))
        return false;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

void SdlMessageBox::show(const std::string& title, const std::string& text)
{
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    std::fflush(stderr);
    // A box that can not show has nothing to add: its text is already on stderr, as the last line.
    if (!displayAvailable())
        return;
    // SDL's simple box: one OK answered by Return and by Escape.
    const SDL_MessageBoxButtonData ok{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
                                      0, "OK"};
    const SDL_MessageBoxData box{SDL_MESSAGEBOX_ERROR, nullptr, title.c_str(), text.c_str(), 1, &ok, nullptr};
    int chosen = 0;
    showBox(box, chosen);
}

bool SdlMessageBox::ask(const std::string& title, const std::string& text)
{
    if (!displayAvailable())
        return false;
    enum { NO = 0, YES = 1 };
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, NO, "No"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, YES, "Yes"},
    };
    const SDL_MessageBoxData box{SDL_MESSAGEBOX_WARNING, nullptr, title.c_str(), text.c_str(),
                                 SDL_arraysize(buttons), buttons, nullptr};
    int chosen = NO;
    if (showBox(box, chosen) != 0)
        return false;
    return chosen == YES;
}
