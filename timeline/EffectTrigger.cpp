/*
 * Schedules repeated setAttribute calls for one script entry. The constructor reads the schedule,
 * settle rebuilds the fired count after a jump in time, and fire advances that count by one per
 * call. Both share count, which fire checks against the next due time, start + count * delay.
 */
#include "timeline/EffectTrigger.h"

#include <cmath>
#include <utility>

#include "support/TextNumber.h"
#include "timeline/Effect.h"

EffectTrigger::EffectTrigger(std::string triggerName, std::string triggerValue, double startTime, int32_t repeatCount,
                             double repeatDelay)
    : name(std::move(triggerName)), value(std::move(triggerValue)), start(startTime), repeat(repeatCount),
      delay(repeatDelay)
{}

EffectTrigger::EffectTrigger(const Helper::XmlParser& element)
    : name(element.findAttribute("name")), value(element.findAttribute("value")),
      start(TextNumber::toDouble(element.findAttribute("start")))
{
    const std::string repeatText = element.findAttribute("repeat");
    // Without a repeat attribute the trigger fires once; a repeat given with no delay is spaced
    // 0.1 s apart.
    if (repeatText.empty()) {
        repeat = 1;
        delay = 0.0;
    } else {
        repeat = TextNumber::toInt(repeatText);
        const std::string delayText = element.findAttribute("delay");
        delay = TextNumber::toDouble(delayText.empty() ? "0.1" : delayText);
    }
}

void EffectTrigger::settle(double localTime)
{
    if (repeat <= 0 || !(start < localTime)) {
        count = 0;
        return;
    }
    if (!(delay > 0.0)) {
        // All firing times are at or before the first (or undefined past it).
        count = delay <= 0.0 ? repeat : 1;
        return;
    }
    // Example: start 1, delay 0.5 and localTime 2.2 give ceil(2.4) = 3 firings due, at 1, 1.5 and
    // 2; with repeat 2 the count stops at 2.
    const double due = std::ceil((localTime - start) / delay);
    count = due >= repeat ? repeat : static_cast<int32_t>(due);
}

bool EffectTrigger::fire(double localTime, Effect& effect)
{
    // At most one firing per call, so a frame lagging several delays behind catches up one firing
    // per frame.
    if (count >= repeat || !(start + count * delay <= localTime))
        return false;
    ++count;
    effect.setAttribute(name, value);
    return true;
}
