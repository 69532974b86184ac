#include "app/DemoServices.h"

#include <cstdlib>

#include <SDL.h>

#include "platform/ProcessCommandLine.h"
#include "platform/SdlMessageBox.h"
#include "platform/SdlPlatform.h"
#include "platform/XdgDesktopOpener.h"

DemoServices DemoServices::system()
{
    static SdlMessageBox messageBox;
    static XdgDesktopOpener opener;
    DemoServices services;
    services.platform = &SdlPlatform::instance();
    services.messageBox = &messageBox;
    services.opener = &opener;
    // Arguments only: the program's own path would read as a row of switches.
    services.commandLine = getProcessCommandLine();
    return services;
}

std::string DemoServices::displayProblem()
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
