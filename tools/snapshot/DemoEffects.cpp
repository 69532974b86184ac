#include "tools/snapshot/DemoEffects.h"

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
#include "timeline/Script.h"

namespace {

struct Entry {
    const char* name;
    std::unique_ptr<Effect> (*make)(DemoContext&);
};

template <class T>
std::unique_ptr<Effect> make(DemoContext& context)
{
    return std::make_unique<T>(context);
}

// Registration order, which is also construction order except that water comes before blaster.
const Entry REGISTRATION[] = {
    {"background", make<BackgroundEffect>}, {"credits", make<CreditsEffect>},   {"stars", make<StarsEffect>},
    {"grid", make<GridEffect>},             {"amiga1", make<Amiga1Effect>},     {"vumeter", make<VuMeterEffect>},
    {"munscroll", make<MunScrollEffect>},   {"endscroll", make<EndScrollEffect>}, {"tunnel", make<TunnelEffect>},
    {"thx", make<ThxEffect>},               {"flares", make<FlaresEffect>},     {"invert", make<InvertEffect>},
    {"xor", make<XorEffect>},               {"blaster", make<BlasterEffect>},   {"water", make<WaterEffect>},
    {"scratch", make<ScratchEffect>},       {"credz", make<CredzEffect>},       {"meditate", make<MeditateEffect>},
    {"the end", make<TheEndEffect>},
};

bool isNamed(const Entry& entry, const char* name)
{
    return std::string(entry.name) == name;
}

} // namespace

DemoEffects::DemoEffects(DemoContext& context)
{
    std::vector<const Entry*> order;
    for (const Entry& entry : REGISTRATION)
        if (!isNamed(entry, "blaster"))
            order.push_back(&entry);
    // Water is constructed before blaster: both draw from the shared random sequence only at
    // render time, but the order is the program's and stays so.
    for (size_t i = 0; i < order.size(); ++i)
        if (isNamed(*order[i], "water")) {
            for (const Entry& entry : REGISTRATION)
                if (isNamed(entry, "blaster"))
                    order.insert(order.begin() + static_cast<long>(i) + 1, &entry);
            break;
        }
    std::vector<std::pair<const char*, Effect*>> made;
    for (const Entry* entry : order) {
        constructed.push_back(entry->make(context));
        made.emplace_back(entry->name, constructed.back().get());
    }
    for (const Entry& entry : REGISTRATION)
        for (const auto& [name, effect] : made)
            if (isNamed(entry, name))
                registration.push_back({name, effect});
}

DemoEffects::~DemoEffects()
{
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
    std::vector<std::string> result;
    for (const Entry& entry : REGISTRATION)
        result.push_back(entry.name);
    return result;
}
