#include "app/DemoServices.h"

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
