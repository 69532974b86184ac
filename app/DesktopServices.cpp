#include "app/DesktopServices.h"

#include "app/DataLocator.h"

#include "platform/ProcessCommandLine.h"
#include "platform/sdl/SdlMessageBox.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/sdl/SoundSystemSdl.h"
#include "platform/sdl/XdgDesktopOpener.h"
#include "support/Show.h"

DemoServices DesktopServices::make()
{
    static SdlMessageBox messageBox;
    // Info and Web say so when nothing opens the file or page (no viewer, no xdg-open).
    static XdgDesktopOpener opener("xdg-open",
                                   [](const std::string& text) { SdlPlatform::postNotice(Show::TITLE, text); });
    // Started and shut down by the music player.
    static SoundSystemSdl sound;
    DemoServices services;
    services.platform = &SdlPlatform::instance();
    services.sound = &sound;
    services.messageBox = &messageBox;
    services.opener = &opener;
    // Arguments only: the program's own path would read as a row of switches.
    services.commandLine = getProcessCommandLine();
    services.fallbackData = DataLocator(DataLocator::ownExecutable()).fallbackFolder();
    return services;
}

std::string DesktopServices::displayProblem() { return SdlPlatform::displayProblem(); }
