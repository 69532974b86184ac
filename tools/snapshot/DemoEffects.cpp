/*
 * Builds every effect of the standard roster with one context and keeps each one alive for a
 * Script to use. Construction follows slot order, while registration is a separate list of slot
 * indices, so names can be handed out in a different order, each pointing at an owned effect.
 */
#include "tools/snapshot/DemoEffects.h"

#include "effects/EffectRoster.h"
#include "timeline/Effect.h"
#include "timeline/Script.h"

DemoEffects::DemoEffects(DemoContext& context)
{
    const EffectRoster roster = EffectRoster::standard();
    for (const EffectRoster::Slot& slot : roster.slots)
        constructed.push_back(slot.make(context));
    for (size_t index : roster.registration)
        registration.push_back({roster.slots[index].name, constructed[index].get()});
}

DemoEffects::~DemoEffects()
{
    // Popping from the back destroys the effects in reverse construction order, which vector's
    // clear does not promise.
    while (!constructed.empty())
        constructed.pop_back();
}

void DemoEffects::registerWith(Script& script) const
{
    for (const Named& named : registration)
        script.registerEffect(named.name, named.effect);
}

std::vector<std::string> DemoEffects::names()
{
    const EffectRoster roster = EffectRoster::standard();
    std::vector<std::string> result;
    for (size_t index : roster.registration)
        result.push_back(roster.slots[index].name);
    return result;
}
