#pragma once

#include <memory>

#include "app/DemoServices.h"
#include "app/PlayerOptions.h"

class DirectDrawDevice2D;
class Launcher;
class Music;
class PixelRoutines;
struct PlayerContext;
namespace Helper {
class Archive;
class BlitterMMX;
class Image32;
class ImageTool;
} // namespace Helper

// Creates the shared resources of the presentation in a fixed order and records them in the
// context: image tool, archive, pixel routines, blitter, (launcher), display device, frame
// image, loading picture, music player. It owns them and deletes them again, display first.
// run() does it all at once; the player does it in its steps: prepare(), the launcher's passes
// between openLauncher() and closeLauncher(), open().
class DemoSetup {
public:
    static constexpr int WINDOW_WIDTH = 512;
    static constexpr int WINDOW_HEIGHT = 384;
    static constexpr const char* LOADING_PICTURE = "system/loading.png";
    static constexpr const char* ICON_PICTURE = "system/icon.png";

    // Empties the context's resource pointers; nothing is created yet. Without options, those
    // of the services' command line.
    DemoSetup(PlayerContext& context, const DemoServices& services);
    DemoSetup(PlayerContext& context, const DemoServices& services, PlayerOptions options);
    // Deletes whatever close() has not; a failing song close is dropped here (close() reports it).
    ~DemoSetup();
    DemoSetup(const DemoSetup&) = delete;
    DemoSetup& operator=(const DemoSetup&) = delete;

    // Deletes the device, archive, blitter, image tool, music player, frame and pixel routines,
    // in that order, and empties the context. A failing song close is thrown once everything
    // is gone.
    void close();

    // Shown when the sound device can not be opened, below the sound layer's own message.
    static constexpr const char* PLAY_SILENTLY_QUESTION = "Play without sound?";

    // The start-up sequence; false when the viewer left the launcher.
    bool run();
    // Shows the launcher on a device of its own; true when the viewer chose to play.
    bool runLauncher();

    // Image tool, archive, pixel routines, blitter, the monitor and the windows' icon.
    void prepare();
    // The launcher, open, for its passes (Launcher::pass); closeLauncher() keeps its Gentle
    // choice and closes it.
    Launcher& openLauncher();
    void closeLauncher();
    // The display device, the frame, the loading picture on show, the music player.
    void open();
    // The show's data opened again, for data that was still arriving when prepare() opened it
    // (a folder is listed once, when it is opened).
    void reopenArchive();
    const PlayerOptions& getOptions() const { return options; }
    // An author's show folder need not have music yet: when nothing of the song's name lies
    // there, the music becomes a silent clock (said on standard error) and true is returned;
    // otherwise nothing changes.
    bool playWithoutSong();
    // Whether the flashes are to be softened: /gentle, or the launcher's Gentle choice.
    bool isGentle() const { return gentle; }

private:
    // The windows' icon, from the archive when it has one.
    void loadIcon();
    // The music player; without a sound device, silent when the viewer says so.
    void createMusic();

    PlayerContext* context;
    const DemoServices& services;
    PlayerOptions options;
    bool gentle = false;
    std::unique_ptr<Launcher> launcher;

    // Declared so that their own destruction order is the teardown's: the display first.
    std::unique_ptr<PixelRoutines> pixelRoutines;
    std::unique_ptr<Helper::Image32> frame;
    std::unique_ptr<Music> music;
    std::unique_ptr<Helper::ImageTool> imageTool;
    std::unique_ptr<Helper::BlitterMMX> blitter;
    std::unique_ptr<Helper::Archive> archive;
    std::unique_ptr<DirectDrawDevice2D> displayDevice;
};
