/*
 * Builds the standard roster and finds its slots by name. Each effect type becomes a Slot holding
 * its name, a factory that constructs it from the DemoContext, and the trigger words, pictures and
 * picture-size rule the type declares. standard() fills slots in construction order and a separate
 * index list in registration order. find walks that index list, so lookups follow registration
 * order.
 */
#include "effects/EffectRoster.h"

#include "effects/Amiga1Effect.h"
#include "effects/BackgroundEffect.h"
#include "effects/BlasterEffect.h"
#include "effects/CreditsEffect.h"
#include "effects/CredzEffect.h"
#include "effects/EndScrollEffect.h"
#include "effects/FlaresEffect.h"
#include "effects/GridEffect.h"
#include "effects/InvertEffect.h"
#include "effects/MeditateEffect.h"
#include "effects/MunScrollEffect.h"
#include "effects/ScratchEffect.h"
#include "effects/StarsEffect.h"
#include "effects/TheEndEffect.h"
#include "effects/ThxEffect.h"
#include "effects/TunnelEffect.h"
#include "effects/VuMeterEffect.h"
#include "effects/WaterEffect.h"
#include "effects/XorEffect.h"

namespace {

// Yields T::pictureSizes() when T declares one, which the requires expression checks at compile
// time, and otherwise an empty string, which means any size is taken.
template <class T>
std::string pictureSizes()
{
    if constexpr (requires { T::pictureSizes(); })
        return T::pictureSizes();
    return {};
}

// The factory lambda captures nothing, so each call builds a new T from the context it is passed
// and hands ownership to the caller.
template <class T>
EffectRoster::Slot slot()
{
    return EffectRoster::Slot{
        T::NAME, [](DemoContext& context) -> std::unique_ptr<Effect> { return std::make_unique<T>(context); },
        T::TRIGGERS, T::PICTURES, pictureSizes<T>()};
}

} // namespace

// Slot 13 is the water and slot 14 the blaster, so the registration list lists 14 before 13 while
// the slots keep the water first.
EffectRoster EffectRoster::standard()
{
    EffectRoster roster;
    // Construction order.
    roster.slots = {
        slot<BackgroundEffect>(), slot<CreditsEffect>(),  slot<StarsEffect>(),     slot<GridEffect>(),
        slot<Amiga1Effect>(),     slot<VuMeterEffect>(),  slot<MunScrollEffect>(), slot<EndScrollEffect>(),
        slot<TunnelEffect>(),     slot<ThxEffect>(),      slot<FlaresEffect>(),    slot<InvertEffect>(),
        slot<XorEffect>(),        slot<WaterEffect>(),    slot<BlasterEffect>(),   slot<ScratchEffect>(),
        slot<CredzEffect>(),      slot<MeditateEffect>(), slot<TheEndEffect>(),
    };
    // Registration order: the blaster before the water.
    roster.registration = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 13, 15, 16, 17, 18};
    return roster;
}

// The returned pointer points into slots and stays valid only while that vector is left unchanged.
// If two slots share a name, the one earlier in registration order wins. at() throws
// std::out_of_range if registration holds an index past the end of slots.
const EffectRoster::Slot* EffectRoster::find(const std::string& name) const
{
    for (size_t index : registration) {
        if (slots.at(index).name == name)
            return &slots[index];
    }
    return nullptr;
}
