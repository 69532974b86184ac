#include "app/DemoSetup.h"

#include <string>

#include "app/CommandLineParser.h"
#include "app/WebAddress.h"
#include "display/DirectDrawDevice2D.h"
#include "effects/OffscreenStage.h"
#include "effects/PixelRoutines.h"
#include "launcher/Launcher.h"
#include "music/Music.h"
#include "support/ArchiveDirectory.h"
#include "support/ArchiveRAR.h"
#include "support/BlitterMMX.h"
#include "support/Image32.h"
#include "support/ImageTool.h"
#include "support/Log.h"
#include "timeline/DemoContext.h"

DemoSetup::DemoSetup(DemoContext& demoContext, const DemoServices& demoServices)
    : context(&demoContext), services(demoServices)
{
    context->device = nullptr;
    context->archive = nullptr;
    context->blitter = nullptr;
    context->imageTool = nullptr;
    context->music = nullptr;
}

DemoSetup::~DemoSetup() noexcept(false)
{
    Helper::log("DemoSetup::~DemoSetup()", "Tearing down");
    delete context->device;
    context->device = nullptr;
    context->screen = nullptr;
    delete context->archive;
    context->archive = nullptr;
    delete context->blitter;
    context->blitter = nullptr;
    delete context->imageTool;
    context->imageTool = nullptr;
    Music* music = context->music;
    context->music = nullptr;
    try {
        delete music;
    } catch (...) {
        delete context->frame;
        context->frame = nullptr;
        delete context->pixelRoutines;
        context->pixelRoutines = nullptr;
        throw;
    }
    delete context->frame;
    context->frame = nullptr;
    delete context->pixelRoutines;
    context->pixelRoutines = nullptr;
}

bool DemoSetup::run()
{
    Helper::log("DemoSetup::run()", "Starting up");
    CommandLineParser commandLine(services.commandLine);

    context->imageTool = new Helper::ImageTool();
    context->archive = new Helper::ArchiveDirectory(".", true);
    if (context->archive->exists(RAR_ARCHIVE)) {
        // From here on every data file comes from the archive alone.
        delete context->archive;
        context->archive = nullptr;
        context->archive = new Helper::ArchiveRAR(RAR_ARCHIVE, "");
    }
    context->pixelRoutines = new PixelRoutines();
    context->blitter = new Helper::BlitterMMX();
    context->blitter->setScaleMode(Helper::SCALE_NEAREST);

    if (!commandLine.hasEntity("skipconfig") && !runLauncher())
        return false;

    context->device = new DirectDrawDevice2D(*services.platform);
    DirectDrawDevice2D& device = *context->device;
    const DisplayMode* chosen = nullptr;
    for (const DisplayMode& mode : device.getDisplayModes()) {
        if (mode.width >= WINDOW_WIDTH && mode.height >= WINDOW_HEIGHT && mode.bitsPerPixel == 32) {
            chosen = &mode;
            break;
        }
    }
    bool windowed = true;
    if (chosen) {
        context->offsetX = (chosen->width - OffscreenStage::FRAME_WIDTH) / 2;
        context->offsetY = (chosen->height - OffscreenStage::FRAME_HEIGHT) / 2;
        device.setConfigValue("width", std::to_string(chosen->width));
        device.setConfigValue("height", std::to_string(chosen->height));
        device.setConfigValue("bpp", "32");
        device.setConfigValue("fullscreen", "true");
        windowed = commandLine.hasEntity("windowed");
    }
    if (windowed) {
        context->offsetX = 0;
        context->offsetY = (WINDOW_HEIGHT - OffscreenStage::FRAME_HEIGHT) / 2;
        device.setConfigValue("width", std::to_string(WINDOW_WIDTH));
        device.setConfigValue("height", std::to_string(WINDOW_HEIGHT));
        device.setConfigValue("bpp", "32");
        device.setConfigValue("fullscreen", "false");
    }
    device.setConfigValue("title", TITLE);
    device.open();

    context->screen = device.getImage();
    context->blitter->clear(*context->screen, *context->screen->getRect(), false);
    context->frame = new Helper::Image32(OffscreenStage::FRAME_WIDTH, OffscreenStage::FRAME_HEIGHT);
    context->blitter->clear(*context->frame, *context->frame->getRect(), false);

    {
        // Stays on the display while the effects are built, until the first frame replaces it.
        Helper::Image32 picture;
        context->archive->loadImage(picture, LOADING_PICTURE);
        context->blitter->blit(picture, *picture.getRect(), *context->screen, context->offsetX, context->offsetY,
                               Helper::BLIT_COPY);
        device.present(true);
    }

    context->music = services.sound ? new Music(*services.sound) : new Music();
    return true;
}

bool DemoSetup::runLauncher()
{
    CommandLineParser commandLine(services.commandLine);
    Launcher launcher(*services.platform, *services.opener, *context->archive, *context->blitter,
                      WebAddress::choose(commandLine));
    return launcher.run();
}
