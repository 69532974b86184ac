#include "platform/sdl/SdlMessageBox.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <SDL.h>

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
    if (displayAvailable())
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr);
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
    if (SDL_ShowMessageBox(&box, &chosen) != 0)
        return false;
    return chosen == YES;
}
