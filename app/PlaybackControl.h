#pragma once

#include <optional>
#include <string>
#include <utility>

#include "app/KeyDispatcher.h"

class Script;

// The authoring controls over the music position: a loop A..B played over and over, set from
// the command line ("/loop=A,B" in seconds) or with '[' and ']' at the current time, and jumps
// to the previous or next entry start (PageUp / PageDown) and to the beginning (Home). It only
// computes where to go; the frame loop seeks, so a pause is kept.
class PlaybackControl {
public:
    // Entry starts closer than this behind the current time count as the current one: PageUp
    // right after a jump goes one entry further back instead of staying.
    static constexpr double PAGE_UP_MARGIN = 0.25;

    // "A,B" in seconds, A >= 0 and A < B; nothing for anything else.
    static std::optional<std::pair<double, double>> parseLoop(const std::string& value);

    // A loop from the command line; the first frame seeks to its start.
    void setLoop(double start, double end);
    void clearLoop();
    bool hasLoop() const { return loopStart && loopEnd; }
    std::optional<double> getLoopStart() const { return loopStart; }
    std::optional<double> getLoopEnd() const { return loopEnd; }

    // Where to seek before this frame is drawn: the loop's start once the time reaches its end
    // (or the end of the script, which would otherwise end the run), and the start of a loop
    // set from the command line on the first frame.
    std::optional<double> beforeFrame(double time, double scriptLength);

    // The loop bounds and the jumps; anything else is not looked at. Returns a time to seek to.
    std::optional<double> handle(Control control, double time, const Script& script);

private:
    void setBound(std::optional<double>& bound, double time);

    std::optional<double> loopStart;
    std::optional<double> loopEnd;
    bool seekToStart = false;
};
