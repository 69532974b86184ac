#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/PlaybackControl.h"
#include "app/ScriptWatcher.h"

class Script;
struct Message;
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
    // Seconds of a steady clock; reload errors stay on screen for MESSAGE_SECONDS of it.
    using Clock = std::function<double()>;
    static constexpr double MESSAGE_SECONDS = 4.0;

    explicit AuthoringTools(Clock clock = nullptr);
    ~AuthoringTools();

    // After start-up. watched: the script file when the data is a folder; loop: the value of
    // "/loop" when given; bind: binds the effects to a newly read script.
    void begin(std::optional<std::filesystem::path> watched, const std::optional<std::string>& loop,
               std::function<void(Script&)> bind);

    // Before the timeline: a changed script that reads well replaces script at the same music
    // time; one that does not is reported and the old one stays. Then the loop: a time to seek to.
    std::optional<double> beforeFrame(std::unique_ptr<Script>& script, double time);
    // 'T', '[', ']', PageUp, PageDown, Home; others are left alone. A time to seek to.
    std::optional<double> handle(const Message& received, double time, const Script& script);
    // The top border, after the frame has been copied onto the screen; shownTop: the first
    // screen row on show.
    void drawBorder(Helper::Image& screen, Helper::BitmapFont& font, int offsetX, int offsetY, double time,
                    const Script& script, int shownTop = 0);

    bool isTimeLineShown() const { return showTimeLine; }
    // The last reload error as "script.kzml:LINE:COLUMN: error: text" while it is shown, else "".
    std::string getMessage() const;
    const PlaybackControl& getPlayback() const { return playback; }

private:
    void reload(std::unique_ptr<Script>& script, const std::string& text, double time);

    Clock clock;
    std::unique_ptr<ScriptWatcher> watcher;
    std::function<void(Script&)> bind;
    PlaybackControl playback;
    bool showTimeLine = false;
    std::string message;
    double messageUntil = 0.0;
};
