#include "timeline/EffectEntry.h"

#include <cmath>
#include <utility>

#include "support/TextNumber.h"
#include "timeline/Effect.h"

EffectEntry::EffectEntry(std::string entryName, double startTime, double endTime)
    : name(std::move(entryName)), start(startTime), end(endTime)
{}

EffectEntry::EffectEntry(const Helper::XmlParser& element)
    : name(element.findAttribute("name")), start(TextNumber::toDouble(element.findAttribute("start"))),
      end(TextNumber::toDouble(element.findAttribute("end")))
{
    Helper::XmlParser::IteratorConst attribute = element.begin("attribute");
    while (++attribute)
        attributes.emplace_back(*attribute);
    Helper::XmlParser::IteratorConst trigger = element.begin("trigger");
    while (++trigger)
        triggers.emplace_back(*trigger);
}

void EffectEntry::update(double t, double delta)
{
    const double localTime = t - start;
    double progress = localTime / (end - start);
    // Rounding can give exactly 1.0 just before the end; effects rely on progress < 1.
    if (progress >= 1.0)
        progress = std::nextafter(1.0, 0.0);
    // A start of "-inf" makes both infinite or NaN, which effects would turn into pixel
    // offsets: such a frame is not drawn.
    if (!std::isfinite(localTime) || !std::isfinite(progress))
        return;
    if (!effect)
        return;
    for (EffectTrigger& trigger : triggers)
        trigger.fire(localTime, *effect);
    effect->render(localTime, delta, progress);
}

void EffectEntry::settleTriggers(double t)
{
    for (EffectTrigger& trigger : triggers)
        trigger.settle(t - start);
}
