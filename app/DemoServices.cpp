#include "app/DemoServices.h"

#include "app/DataLocator.h"

#include "platform/ProcessCommandLine.h"
#include "platform/SdlMessageBox.h"
#include "platform/SdlPlatform.h"
#include "platform/SoundSystemSdl.h"
#include "platform/XdgDesktopOpener.h"

DemoServices DemoServices::system()
{
    static SdlMessageBox messageBox;
    static XdgDesktopOpener opener;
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

std::string DemoServices::displayProblem() { return SdlPlatform::displayProblem(); }
