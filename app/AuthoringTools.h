#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/PlaybackControl.h"
#include "app/ScriptWatcher.h"
#include "effects/ScriptChecker.h"

class Script;
namespace Helper {
class BitmapFont;
class Image;
} // namespace Helper

// What the player offers authors on top of the viewer's controls: the script read again when
// it changes on disk (data from a folder only), the time line in the top border ('T'), loops
// and jumps (PlaybackControl). The frame loop calls the four hooks below; they return the
// times to seek to and leave the seeking to it.
class AuthoringTools {
public:
    // Seconds of a steady clock; reload warnings stay on screen for MESSAGE_SECONDS of it,
    // errors until a script that reads well is saved.
    using Clock = std::function<double()>;
    static constexpr double MESSAGE_SECONDS = 4.0;
    // Judges a script's text and binds the effects to it (OffscreenStage::readScript): throws
    // when the script is refused, and fills the diagnostics either way.
    using Reader = std::function<std::unique_ptr<Script>(const Helper::Blob&, std::vector<ScriptChecker::Diagnostic>*)>;

    explicit AuthoringTools(Clock clock = nullptr);
    ~AuthoringTools();

    // After start-up. watched: the script file when the data is a folder; loop: the value of
    // "/loop" when given; read: judges and binds a newly saved script.
    void begin(std::optional<std::filesystem::path> watched, const std::optional<std::string>& loop, Reader read);

    // Before the timeline: a changed script without errors replaces script at the same music
    // time; one with errors is reported and the old one stays. Then the loop: a time to seek to.
    std::optional<double> beforeFrame(std::unique_ptr<Script>& script, double time);
    // The authors' controls (the time line, loops, jumps); others are left alone. A time to
    // seek to.
    std::optional<double> handle(Control control, double time, const Script& script);
    // The top border, after the frame has been copied onto the screen; shownTop: the first
    // screen row on show.
    void drawBorder(Helper::Image& screen, Helper::BitmapFont& font, int offsetX, int offsetY, double time,
                    const Script& script, int shownTop = 0) const;

    // Replaces the steady clock (tests); before begin().
    void setClock(Clock steadyClock) { clock = std::move(steadyClock); }
    // The watcher of the script file; null when nothing is watched.
    ScriptWatcher* getWatcher() { return watcher.get(); }

    bool isTimeLineShown() const { return showTimeLine; }
    // "script.kzml: the file is empty; ..." while the watched file is left empty, else the
    // reload's error as "script.kzml:LINE:COLUMN: error: text" until a good script is read,
    // else its first warning for MESSAGE_SECONDS, else "".
    std::string getMessage() const;
    const PlaybackControl& getPlayback() const { return playback; }

private:
    void reload(std::unique_ptr<Script>& script, const std::string& text, double time);

    Clock clock;
    std::unique_ptr<ScriptWatcher> watcher;
    Reader read;
    PlaybackControl playback;
    bool showTimeLine = false;
    std::string error;
    std::string warning;
    double warningUntil = 0.0;
};
