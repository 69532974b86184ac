#include "flash/FlashCounter.h"

#include <cmath>

namespace {

// Frame times are sums of 1/fps: a window that ends exactly on a frame leaves that frame out
// despite rounding.
constexpr double TIME_SLACK = 1e-6;

} // namespace

FlashCounter::FlashCounter(const Rule& counterRule) : rule(counterRule) {}

int FlashCounter::direction(double change) const
{
    if (std::fabs(change) < rule.steady)
        return runSign;
    return change > 0.0 ? 1 : -1;
}

FlashCounter::Verdict FlashCounter::peek(const Change& change, double time) const
{
    FlashCounter trial = *this;
    return trial.add(change, time);
}

FlashCounter::Verdict FlashCounter::add(const Change& change, double time)
{
    Verdict verdict;
    if (beginsRun(change.change)) {
        runSign = direction(change.change);
        accumulated = 0.0;
        counted = false;
    }
    if (std::fabs(change.change) >= rule.steady)
        accumulated += change.change;
    // A run whose changed part is still too small may make its transition on a later frame.
    if (runSign != 0 && !counted && std::fabs(accumulated) >= rule.threshold && change.area >= rule.minimumArea) {
        counted = true;
        verdict.transition = true;
        transitionTimes.push_back(time);
    }
    verdict.accumulated = accumulated;

    while (!transitionTimes.empty() && transitionTimes.front() <= time - rule.window + TIME_SLACK)
        transitionTimes.pop_front();
    verdict.transitions = static_cast<int>(transitionTimes.size());

    // The frame lasts as long as the step from the one before.
    const double duration = started ? time - previousTime : 0.0;
    started = true;
    previousTime = time;
    if (verdict.transitions >= WARNING_TRANSITIONS) {
        warningFrames.push_back({time, duration});
        warningSeconds += duration;
    }
    while (!warningFrames.empty() && warningFrames.front().time <= time - EXTENDED_WINDOW + TIME_SLACK) {
        warningSeconds -= warningFrames.front().duration;
        warningFrames.pop_front();
    }
    if (warningFrames.empty())
        warningSeconds = 0.0;

    if (verdict.transitions > FAILURE_ABOVE)
        verdict.result = FLASH_FAILURE;
    else if (verdict.transitions >= WARNING_TRANSITIONS)
        verdict.result = warningSeconds > EXTENDED_LIMIT + TIME_SLACK ? FLASH_EXTENDED_FAILURE : FLASH_WARNING;
    return verdict;
}
