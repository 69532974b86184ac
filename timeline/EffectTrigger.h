#pragma once

#include <cstdint>
#include <string>

#include "support/XmlParser.h"

class Effect;

// A scheduled setAttribute call of a script entry: first at `start` seconds of entry-local
// time, `repeat` times in all, `delay` seconds apart, at most once per frame.
class EffectTrigger {
public:
    EffectTrigger(std::string triggerName, std::string triggerValue, double startTime, int32_t repeatCount,
                  double repeatDelay);
    // Reads "name", "value", "start", "repeat" and "delay" from a "trigger" element.
    explicit EffectTrigger(const Helper::XmlParser& element);

    // Fires once if due at local time: counts the firing, then calls effect.setAttribute.
    // Returns whether it fired.
    bool fire(double localTime, Effect& effect);
    // Counts as fired exactly the firings due before localTime, as if the trigger had run
    // along up to then (a script read again, a loop starting over).
    void settle(double localTime);

    int32_t getCount() const { return count; }
    const std::string& getName() const { return name; }
    const std::string& getValue() const { return value; }
    double getStart() const { return start; }
    int32_t getRepeat() const { return repeat; }
    double getDelay() const { return delay; }

private:
    int32_t count = 0;
    std::string name;
    std::string value;
    double start = 0.0;
    int32_t repeat = 1;
    double delay = 0.0;
};
