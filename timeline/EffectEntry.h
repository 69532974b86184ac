#pragma once

#include <string>
#include <vector>

#include "support/XmlParser.h"
#include "timeline/EffectAttribute.h"
#include "timeline/EffectTrigger.h"

class Effect;

// One "effect" element of the script: an effect name, the interval [start, end) in seconds
// and the entry's attribute and trigger records. The bound effect is not owned.
class EffectEntry {
public:
    EffectEntry(std::string entryName, double startTime, double endTime);
    // Reads "name", "start", "end" and the "attribute" and "trigger" children.
    explicit EffectEntry(const Helper::XmlParser& element);

    // Whether the entry is drawn at time t: start <= t < end.
    bool isActive(double t) const { return start <= t && t < end; }
    // Draws the entry for time t (which must be active): fires its due triggers, then renders
    // its effect. Does nothing while no effect is bound.
    void update(double t, double delta);
    // Sets every trigger's count to the firings due before time t (EffectTrigger::settle).
    void settleTriggers(double t);

    const std::string& getName() const { return name; }
    double getStart() const { return start; }
    double getEnd() const { return end; }
    Effect* getEffect() const { return effect; }
    void setEffect(Effect* bound) { effect = bound; }
    const std::vector<EffectAttribute>& getAttributes() const { return attributes; }
    const std::vector<EffectTrigger>& getTriggers() const { return triggers; }
    void addAttribute(const EffectAttribute& attribute) { attributes.push_back(attribute); }
    void addTrigger(const EffectTrigger& trigger) { triggers.push_back(trigger); }

private:
    std::string name;
    double start;
    double end;
    Effect* effect = nullptr;
    std::vector<EffectAttribute> attributes;
    std::vector<EffectTrigger> triggers;
};
