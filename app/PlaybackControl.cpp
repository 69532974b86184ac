/*
 * Keeps the loop bounds and works out seek targets from them and from the script's entry starts,
 * without seeking itself. parseLoop() checks the /loop text, setLoop() arms a seek to the loop's
 * start, beforeFrame() is asked once per frame and handle() answers the authoring keys; both
 * return a time or nothing.
 */
#include "app/PlaybackControl.h"

#include <cmath>
#include <memory>

#include "support/TextNumber.h"
#include "timeline/Script.h"

namespace {

// A whole value of the decimal form the script uses, nothing around it.
std::optional<double> seconds(const std::string& text)
{
    // Digits and at most one dot, not a dot alone: "1.5", ".5" and "5." pass, "-1", "1e3" and " 2"
    // do not, so no negative start gets through.
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos ||
        text.find('.') != text.rfind('.') || text == ".")
        return std::nullopt;
    return TextNumber::toDouble(text);
}

} // namespace

std::optional<std::pair<double, double>> PlaybackControl::parseLoop(const std::string& value)
{
    const size_t comma = value.find(',');
    if (comma == std::string::npos)
        return std::nullopt;
    const std::optional<double> start = seconds(value.substr(0, comma));
    const std::optional<double> end = seconds(value.substr(comma + 1));
    // "10,20" gives 10..20; "20,10" and "10,10" are refused, and "10,20,30" fails because "20,30"
    // holds a comma.
    if (!start || !end || !(*start < *end) || !std::isfinite(*end))
        return std::nullopt;
    return std::make_pair(*start, *end);
}

void PlaybackControl::setLoop(double start, double end)
{
    loopStart = start;
    loopEnd = end;
    seekToStart = true;
}

void PlaybackControl::clearLoop()
{
    loopStart.reset();
    loopEnd.reset();
    seekToStart = false;
}

std::optional<double> PlaybackControl::beforeFrame(double time, double scriptLength)
{
    if (!hasLoop())
        return std::nullopt;
    // On the first frame after setLoop(), a time already inside the loop is left alone.
    if (seekToStart) {
        seekToStart = false;
        if (time < *loopStart || time >= *loopEnd)
            return loopStart;
    }
    // A loop starting before the script's end wraps there even if its end lies beyond: with a
    // 60-second script and a 50..90 loop, time 60 seeks back to 50.
    if (time >= *loopEnd || (time >= scriptLength && *loopStart < scriptLength))
        return loopStart;
    return std::nullopt;
}

void PlaybackControl::setBound(std::optional<double>& bound, double time)
{
    // With a whole loop set, either key clears it.
    if (hasLoop()) {
        clearLoop();
        return;
    }
    // ']' at 30 then '[' at 40 gives 40..30, swapped to 30..40; ']' then '[' both at 30 keep only
    // the end.
    bound = time;
    // Set in the wrong order: the two bounds swap; set at the same time: the second is dropped.
    if (hasLoop() && *loopStart > *loopEnd)
        std::swap(loopStart, loopEnd);
    else if (hasLoop() && *loopStart == *loopEnd)
        bound.reset();
}

std::optional<double> PlaybackControl::handle(Control control, double time, const Script& script)
{
    if (control == Control::LOOP_START) {
        setBound(loopStart, time);
    } else if (control == Control::LOOP_END) {
        setBound(loopEnd, time);
    } else if (control == Control::JUMP_START) {
        return 0.0;
    } else if (control == Control::JUMP_PREVIOUS) {
        double target = 0.0;
        for (const std::unique_ptr<EffectEntry>& entry : script.getEntries()) {
            const double start = entry->getStart();
            // At time 10.1 with starts 4 and 10, 10 lies within the margin and 4 is chosen; no
            // start qualifies: 0.
            if (start >= 0.0 && start < time - PAGE_UP_MARGIN && start > target)
                target = start;
        }
        return target;
    } else if (control == Control::JUMP_NEXT) {
        std::optional<double> target;
        for (const std::unique_ptr<EffectEntry>& entry : script.getEntries()) {
            const double start = entry->getStart();
            // Only starts the presentation reaches before it ends.
            if (start > time && start < script.getLength() && (!target || start < *target))
                target = start;
        }
        // No later start before the script ends: no seek.
        return target;
    }
    return std::nullopt;
}
