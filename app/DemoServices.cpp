#include "app/DemoServices.h"

#include <cstdlib>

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
    auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    if (set("SDL_VIDEODRIVER") || set("DISPLAY") || set("WAYLAND_DISPLAY"))
        return std::string();
    return "Main; No display found (neither DISPLAY nor WAYLAND_DISPLAY is set); "
           "SDL_VIDEODRIVER=dummy plays without one";
}
