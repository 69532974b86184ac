#pragma once

#include <string>

#include "app/KeyDispatcher.h"

class Music;
namespace Helper {
class BitmapFont;
class Image;
struct Rect;
} // namespace Helper

// The viewer's controls over the music clock and their overlays, the same in every frame loop
// (the native window's and the browser page's): P pauses and resumes, the arrows seek one
// second, F shows the frame-rate box; while paused the progress bar shows where the show stands.
class ViewerControls {
public:
    // The frame-rate box's columns (from its left edge, with a margin each side) and the pause
    // bar's first row in a 256-row frame.
    static constexpr int FPS_BOX_WIDTH = 56;
    static constexpr int PROGRESS_TOP = 248;
    // The overlays' font is cut with this spacing.
    static constexpr int FONT_SPACING = 2;

    // A run over music (not owned): playing, no box shown.
    void begin(Music& music);
    // The "time" switch's value: the music moved to its whole seconds, truncated and capped at
    // the latest time a script may name; below one second (or no number at all) nothing changes.
    // Returns the seconds moved to, 0 when nothing changed.
    double startAt(const std::string& value);

    // The time this frame shows: the paused time while paused, else the music's.
    double clockTime();
    // Pause, frame-rate box and seeks; other controls are left alone. frameTime and
    // scriptLength bound the seeks.
    void handle(Control control, double frameTime, double scriptLength);
    // Moves the clock to time (the paused time while paused); returns time.
    double seekTo(double time);

    // The box and the bar with their top-left corner at (x, y) of image; the box's text cut
    // to clip when one is given (it must lie inside image).
    void drawFpsBox(Helper::Image& image, Helper::BitmapFont& font, int x, int y, const Helper::Rect* clip);
    static void drawProgressBar(Helper::Image& image, int x, int y, double frameTime, double length);
    // Rows the box takes from its top: its background's and the inked rows of every character
    // its text can hold (fewer than a line of the font, whose cells have empty rows below).
    static int fpsBoxHeight(const Helper::BitmapFont& font);

    bool isPaused() const { return paused; }
    double getPausedTime() const { return pausedTime; }
    bool isFpsShown() const { return showFps; }
    double getFps() const { return fps; }

private:
    void togglePause();
    void toggleFps();

    Music* music = nullptr;
    bool paused = false;
    double pausedTime = 0.0;
    bool showFps = false;
    double fps = 0.0;
    double fpsReference = 0.0;
    int frameCounter = 0;
};
