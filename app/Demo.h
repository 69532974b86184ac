#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/AuthoringTools.h"
#include "app/DemoServices.h"
#include "app/PlayerContext.h"
#include "app/PlayerOptions.h"
#include "app/ViewerControls.h"
#include "effects/EffectRoster.h"

class DemoSetup;
class GentleFilter;
class Launcher;
class OffscreenStage;
class Script;
struct Message;
namespace Helper {
class BitmapFont;
class Image;
struct Rect;
} // namespace Helper

// The player: launcher, set-up, show and teardown as the states of one run, advanced by step()
// once per frame, with the viewer's controls and overlays, teardown in the reverse order of
// construction, and the exit code. The desktop loops over step(); the page calls it once per
// animation frame.
//
//     DemoServices services = DesktopServices::make();
//     Demo demo(services);
//     while (demo.step()) {
//     }
//     return demo.getExitCode();
class Demo {
public:
    // Exit codes.
    static constexpr int EXIT_END = 0;        // the script is over, or the launcher was left
    static constexpr int EXIT_CLOSED = 2;     // the window was closed
    static constexpr int EXIT_ESCAPE = 3;     // Escape was pressed
    static constexpr int EXIT_EXCEPTION = 42; // an error was shown

    static constexpr const char* FONT_FILE = "system/font.tga";
    // The second line of the box when the sound device can not be opened.
    static constexpr const char* NO_SOUND_HINT = "Without a sound device, /nosound plays the show silently.";

    // The player's states, in the order a run goes through them.
    enum class Phase {
        START,    // nothing made yet
        LAUNCHER, // the launcher's passes
        SETUP,    // the display, frame and music are made; the loading picture goes on show
        LOADING,  // the effects and the script are read, the music starts
        SHOW,     // one frame per step
        DONE,     // everything torn down; the exit code is known
    };

    // Options from the services' command line.
    explicit Demo(const DemoServices& services, EffectRoster roster = EffectRoster::standard());
    Demo(const DemoServices& services, PlayerOptions options, EffectRoster roster = EffectRoster::standard());
    // Tears down whatever is still built; errors are dropped here, step() reports them.
    ~Demo();
    Demo(const Demo&) = delete;
    Demo& operator=(const Demo&) = delete;

    // One step of the run: a launcher pass, a part of the set-up, or a frame of the show. False
    // once the run is over (getExitCode() then says how); a page's run is over only after an
    // error. An exception ends the run with one message box after everything has been torn
    // down, and EXIT_EXCEPTION.
    bool step();
    // Steps until the run is over; its exit code.
    int run();
    int getExitCode() const { return exitCode; }
    Phase getPhase() const { return phase; }

    // The same in larger steps, letting exceptions through (callers that drive frames
    // themselves). start: up to the show; false when the viewer left the launcher.
    bool start();
    // One frame: clock, timeline, at most one message, overlays, present. The exit code once
    // the loop is over.
    std::optional<int> frame();
    // Script, effects (last built first), font, start-up's resources.
    void teardown();

    PlayerContext& getContext() { return context; }
    Script* getScript() { return script; }
    // The effects and the script over this run's context; null before start and after teardown.
    OffscreenStage* getStage() { return stage.get(); }
    Helper::BitmapFont* getFont() { return font.get(); }
    double getFrameTime() const { return frameTime; }
    bool isPaused() const { return viewer.isPaused(); }
    double getPausedTime() const { return viewer.getPausedTime(); }
    bool isFpsShown() const { return viewer.isFpsShown(); }
    double getFps() const { return viewer.getFps(); }
    AuthoringTools& getAuthoring() { return authoring; }
    // Whether flashes are softened this run (/gentle or the launcher's choice).
    bool isGentle() const { return gentle != nullptr; }

private:
    // One step, letting exceptions through.
    void advance();
    void launcherPass();
    // The effects, the script and the font; the music started; the controls set.
    void begin();
    // The show is over: torn down, and ended (a page goes back to its launcher).
    void finish(int code);
    void fail(const char* caption, const std::string& text);
    bool dataReady() const { return !services.dataReady || services.dataReady(); }
    std::optional<int> handle(const Message& message);
    // Where the screen shows rows above and below the frame (the display fills the screen with
    // the frame, or scales the whole picture): the overlays that fit there go there instead of
    // over the frame.
    bool fpsBoxInBand() const;
    // Rows of the band above the frame on show.
    int bandAbove() const { return context.offsetY - shownTop; }
    bool progressBarInBand() const;
    void present();

    const DemoServices& services;
    PlayerOptions options;
    EffectRoster roster;
    Phase phase = Phase::START;
    int exitCode = EXIT_END;

    // Built in this order, torn down in the reverse.
    PlayerContext context;
    std::unique_ptr<DemoSetup> setup;
    // The launcher while it shows (the set-up owns it).
    Launcher* launcher = nullptr;
    // Play was chosen before the data was in.
    bool playWaiting = false;
    // The data was still arriving when the set-up opened it.
    bool dataArrivedLate = false;
    std::unique_ptr<Helper::BitmapFont> font;
    // The effects and the script read from the archive, bound to each other.
    std::unique_ptr<OffscreenStage> stage;
    Script* script = nullptr;

    // Loop state.
    double frameTime = 0.0;
    ViewerControls viewer;
    // The display scales the picture (filling the screen with the frame, or the whole picture
    // with /border), so the overlays may leave the frame; the screen's rows on show this frame.
    bool overlaysInBands = false;
    // Rows the frame-rate box takes.
    int fpsBoxHeight = 0;
    int shownTop = 0;
    int shownHeight = 0;

    AuthoringTools authoring;
    // Softens flashes between the timeline and the overlays; absent unless asked for.
    std::unique_ptr<GentleFilter> gentle;
};
