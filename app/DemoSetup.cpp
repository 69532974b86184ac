/*
 * Builds the player's shared resources, owns each through a unique_ptr and publishes a raw pointer
 * to it in the PlayerContext, which the rest of the player reads. Construction only empties the
 * context; prepare() then creates the image tool, archive, pixel routines, blitter and window
 * icon, an optional launcher runs over that archive and blitter, and open() adds the display
 * device, frame, loading picture and music. close() reverses it, always emptying a context pointer
 * before deleting its object. The gentle flag travels from the options through the launcher to
 * isGentle().
 */
#include "app/DemoSetup.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/CommandLineParser.h"
#include "app/DataLocator.h"
#include "app/PlayerContext.h"
#include "app/StartupPictures.h"
#include "display/DirectDrawDevice2D.h"
#include "display/DisplaySettings.h"
#include "effects/PixelRoutines.h"
#include "launcher/Launcher.h"
#include "music/Music.h"
#include "platform/NativeMessageBox.h"
#include "platform/NativePlatform.h"
#include "platform/SoundSystemSilent.h"
#include "support/Archive.h"
#include "support/BlitterMMX.h"
#include "support/Exception.h"
#include "support/FileException.h"
#include "support/Image32.h"
#include "support/ImageTool.h"
#include "support/Log.h"
#include "support/Show.h"
#include "support/ShowData.h"
#include "support/SoundDeviceException.h"

// Delegates with options parsed from the services' command-line text, so a caller without options
// of its own gets the process's switches.
DemoSetup::DemoSetup(PlayerContext& demoContext, const DemoServices& demoServices)
    : DemoSetup(demoContext, demoServices, PlayerOptions::parse(CommandLineParser(demoServices.commandLine)))
{}

DemoSetup::DemoSetup(PlayerContext& demoContext, const DemoServices& demoServices, PlayerOptions playerOptions)
    : context(&demoContext), services(demoServices), options(std::move(playerOptions))
{
    context->device = nullptr;
    context->archive = nullptr;
    context->blitter = nullptr;
    context->imageTool = nullptr;
    context->music = nullptr;
}

DemoSetup::~DemoSetup()
{
    // close() rethrows whatever closing the song threw; a std::exception from it is logged here
    // instead of leaving the destructor.
    try {
        close();
    } catch (const std::exception& failure) {
        // Reported by close() when the caller asks; a destructor has nobody to tell.
        Helper::log("DemoSetup::~DemoSetup()", "Dropped: %s", failure.what());
    }
}

void DemoSetup::close()
{
    Helper::log("DemoSetup::close()", "Tearing down");
    // The launcher goes first: it was built over references to the archive and blitter, which are
    // deleted below.
    launcher.reset();
    // The screen image belongs to the device and goes with it.
    context->device = nullptr;
    context->screen = nullptr;
    displayDevice.reset();
    // Each context pointer is emptied before its owner is reset, so the context never holds a
    // pointer to a deleted object, even halfway through teardown.
    context->archive = nullptr;
    archive.reset();
    context->blitter = nullptr;
    blitter.reset();
    context->imageTool = nullptr;
    imageTool.reset();
    context->music = nullptr;
    std::exception_ptr failure;
    try {
        // Closing the song may fail; the frame and pixel routines still go before that is told.
        if (music)
            music->close();
        music.reset();
    } catch (...) {
        // Reset on failure too, so a second close(), as the destructor makes after a throwing one,
        // finds no music and does not close the song again.
        music.reset();
        failure = std::current_exception();
    }
    context->frame = nullptr;
    frame.reset();
    context->pixelRoutines = nullptr;
    pixelRoutines.reset();
    if (failure)
        std::rethrow_exception(failure);
}

bool DemoSetup::run()
{
    prepare();
    // A launcher answering false ends start-up before any display device or music exists;
    // /skipconfig skips the launcher and goes straight to open().
    if (!options.skipConfig && !runLauncher())
        return false;
    open();
    return true;
}

void DemoSetup::prepare()
{
    Helper::log("DemoSetup::prepare()", "Starting up");
    // If opening the archive below throws, the image tool already made is still deleted by the
    // destructor's close().
    imageTool = std::make_unique<Helper::ImageTool>();
    context->imageTool = imageTool.get();
    // An author's folder borrows the start-up pictures it lacks from the installed show.
    archive = Helper::ShowData::open(".", services.fallbackData, StartupPictures::names());
    context->archive = archive.get();
    // A folder with nothing of a show, not even the loading picture: say where a show was looked
    // for rather than name the first picture missing.
    if (Helper::ShowData::readsFolder(*archive) && !Helper::ShowData::isIn(".") && !archive->exists(LOADING_PICTURE)) {
        // The error_code form of current_path does not throw, so an unreadable working folder
        // still lets this message through, with an empty path.
        std::error_code error;
        throw Helper::FileException(
            "DemoSetup::run; No show here: '%s' holds neither %s nor %s, and none is installed at '%s'. Start "
            "quillmarsh in a show's folder; an installed quillmarsh plays the installed show from any folder",
            std::filesystem::current_path(error).c_str(), Show::ARCHIVE, Show::SCRIPT,
            DataLocator(DataLocator::ownExecutable()).installedFolder().c_str());
    }
    // Pixel routines and blitter follow the show check, so a folder without a show fails before
    // they are built.
    pixelRoutines = std::make_unique<PixelRoutines>();
    context->pixelRoutines = pixelRoutines.get();
    blitter = std::make_unique<Helper::BlitterMMX>();
    // Nearest-neighbour scaling keeps enlarged pixels as hard-edged blocks.
    blitter->setScaleMode(Helper::SCALE_NEAREST);
    context->blitter = blitter.get();

    // The launcher opens on the chosen monitor too.
    if (options.display && !services.platform->chooseScreen(*options.display))
        std::fprintf(stderr, "quillmarsh: ignoring /display=%d: no such monitor; using the pointer's\n",
                     *options.display);
    // After the archive, which the icon is read from, and before the launcher or display device
    // opens a window.
    loadIcon();
    // Seeds the gentle choice from /gentle; the launcher starts from it and closeLauncher() stores
    // what the viewer left it at.
    gentle = options.gentle;
}

void DemoSetup::open()
{
    // /zoom=N implies a window; out-of-range sizes are brought to 1 to 8 by the device.
    const bool zoomed = options.zoom.has_value();
    // /zoom=N counts as a window request even without /windowed.
    const bool windowedAsked = options.windowed || zoomed;
    displayDevice = std::make_unique<DirectDrawDevice2D>(*services.platform);
    context->device = displayDevice.get();
    DirectDrawDevice2D& device = *displayDevice;
    DisplaySettings settings;
    settings.title = Show::TITLE;
    const DisplayMode* chosen = nullptr;
    // The first listed mode at least 512 by 384 with 32 bits per pixel, in the device's own order;
    // none leaves chosen null.
    for (const DisplayMode& mode : device.getDisplayModes()) {
        if (mode.width >= WINDOW_WIDTH && mode.height >= WINDOW_HEIGHT && mode.bitsPerPixel == 32) {
            chosen = &mode;
            break;
        }
    }
    bool windowed = true;
    // Without /modeswitch any found mode is dropped: the result is either a 512 by 384 window or a
    // desktop fullscreen, never a mode change.
    if (!options.modeSwitch) {
        // Today's screens: no mode change, the window's picture scaled to the desktop's mode.
        chosen = nullptr;
        windowed = windowedAsked;
        if (!windowed) {
            settings.desktop = true;
            settings.fullscreen = true;
        }
    }
    // A switched mode centres the frame: for an 800 by 600 mode, offsetX is (800 - FRAME_WIDTH) /
    // 2 and offsetY (600 - FRAME_HEIGHT) / 2.
    if (chosen) {
        context->offsetX = (chosen->width - Show::FRAME_WIDTH) / 2;
        context->offsetY = (chosen->height - Show::FRAME_HEIGHT) / 2;
        settings.width = chosen->width;
        settings.height = chosen->height;
        settings.fullscreen = true;
        // Only reached with /modeswitch, where windowed started true; it now turns false unless
        // /windowed or /zoom asked for a window, so /modeswitch alone gives a fullscreen mode
        // change.
        windowed = windowedAsked;
    }
    // Windowed runs, and fullscreen without a mode switch, use 512 by 384 with the frame at the
    // left edge and centred vertically; desktop fullscreen keeps its fullscreen flag.
    if (windowed || !chosen) {
        context->offsetX = 0;
        context->offsetY = (WINDOW_HEIGHT - Show::FRAME_HEIGHT) / 2;
        settings.width = WINDOW_WIDTH;
        settings.height = WINDOW_HEIGHT;
        if (windowed)
            settings.fullscreen = false;
    }
    if (windowed && zoomed) {
        settings.zoom = *options.zoom;
        settings.resizable = true;
    }
    settings.integerScale = options.integerScale;
    // Tells the device which rows of the image hold the frame: FRAME_HEIGHT rows from offsetY.
    if (options.fillsWithFrame()) {
        settings.frameTop = context->offsetY;
        settings.frameHeight = Show::FRAME_HEIGHT;
    }
    // Every setting reaches the device before it opens.
    settings.apply(device);
    device.open();

    context->screen = device.getImage();
    // The device's image and the frame image are both cleared before anything is drawn into them.
    context->blitter->clear(*context->screen, *context->screen->getRect(), false);
    // The effects draw into this separate image of the show's frame size; offsetX and offsetY
    // place it on the screen.
    frame = std::make_unique<Helper::Image32>(Show::FRAME_WIDTH, Show::FRAME_HEIGHT);
    context->frame = frame.get();
    context->blitter->clear(*context->frame, *context->frame->getRect(), false);

    {
        // Stays on the display while the effects are built, until the first frame replaces it.
        Helper::Image32 picture;
        // Read through the archive, which may serve it from the fallback folder.
        context->archive->loadImage(picture, LOADING_PICTURE);
        context->blitter->blit(picture, *picture.getRect(), *context->screen, context->offsetX, context->offsetY,
                               Helper::BLIT_COPY);
        device.present(true);
    }

    // Music comes last, so a question about the sound device is asked with the loading picture on
    // display.
    createMusic();
}

bool DemoSetup::playWithoutSong()
{
    // A page's show is the published one, never an author's folder: a song the server lost is
    // said, not played over in silence.
    if (services.inPage || !Helper::ShowData::playsWithoutSong(*context->archive, Show::SONG))
        return false;
    std::fprintf(stderr, "quillmarsh: no %s in this show's folder: playing without music\n", Show::SONG);
    // Emptied before the player it points at is replaced below.
    context->music = nullptr;
    music = std::make_unique<Music>(std::make_unique<SoundSystemSilent>(nullptr, true));
    context->music = music.get();
    return true;
}

void DemoSetup::reopenArchive()
{
    // Emptied first because the assignment below deletes the old archive.
    context->archive = nullptr;
    archive = Helper::ShowData::open(".", services.fallbackData, StartupPictures::names());
    context->archive = archive.get();
}

void DemoSetup::createMusic()
{
    // /nosound never touches the services' sound layer.
    if (options.noSound) {
        music = std::make_unique<Music>(std::make_unique<SoundSystemSilent>());
    } else {
        try {
            // Over the shared sound layer; a device that can not open arrives as
            // SoundDeviceException.
            music = std::make_unique<Music>(*services.sound);
        } catch (const Helper::SoundDeviceException& exception) {
            // Asked where the viewer looks, not only said on standard error; No keeps the error.
            if (!services.messageBox->ask(Show::TITLE, std::string(exception.what()) + "\n" + PLAY_SILENTLY_QUESTION))
                throw;
            // Yes: the same silent player as /nosound.
            music = std::make_unique<Music>(std::make_unique<SoundSystemSilent>());
        }
    }
    context->music = music.get();
}

void DemoSetup::loadIcon()
{
    // Optional: data without an icon leaves the windows with the desktop's default one.
    if (!context->archive->exists(ICON_PICTURE)) {
        // Clears any default icon, so windows take the desktop's own.
        Window::setDefaultIcon(nullptr, 0, 0);
        return;
    }
    Helper::Image32 icon;
    context->archive->loadImage(icon, ICON_PICTURE);
    std::vector<uint32_t> pixels;
    // Rows may be longer than their pixels (the pitch), so each row's width pixels are copied into
    // one packed buffer of width times height: a 32-wide icon with a 160-byte pitch copies 32
    // pixels per row and skips 32 bytes.
    pixels.reserve(static_cast<size_t>(icon.getWidth()) * icon.getHeight());
    const uint8_t* row = reinterpret_cast<const uint8_t*>(icon.getPixels());
    for (int y = 0; y < icon.getHeight(); ++y, row += icon.getPitch())
        pixels.insert(pixels.end(), reinterpret_cast<const uint32_t*>(row),
                      reinterpret_cast<const uint32_t*>(row) + icon.getWidth());
    Window::setDefaultIcon(pixels.data(), icon.getWidth(), icon.getHeight());
}

bool DemoSetup::runLauncher()
{
    Launcher& shown = openLauncher();
    std::optional<bool> decision;
    // An empty answer means the viewer has not decided yet; each pass is one step of the launcher.
    while (!(decision = shown.pass())) {
    }
    closeLauncher();
    return *decision;
}

Launcher& DemoSetup::openLauncher()
{
    // The launcher reads the archive and draws with the blitter, so prepare() must have run.
    launcher = std::make_unique<Launcher>(*services.platform, *services.opener, *context->archive, *context->blitter,
                                          options.webAddress);
    launcher->setGentle(gentle);
    // In a page the launcher offers no way out.
    launcher->setLeavable(!services.inPage);
    launcher->open();
    return *launcher;
}

void DemoSetup::closeLauncher()
{
    // Without an open launcher nothing happens and the gentle flag stays as it was.
    if (!launcher)
        return;
    // Read before closing, so the viewer's Gentle choice outlives the launcher.
    gentle = launcher->isGentle();
    launcher->close();
    launcher.reset();
}
