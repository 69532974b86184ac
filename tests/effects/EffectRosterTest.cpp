#include <gtest/gtest.h>

#include "effects/EffectRoster.h"

namespace {

TEST(EffectRoster, NineteenEffectsRegisteredInScriptOrderWithTheWaterBuiltBeforeTheBlaster)
{
    const EffectRoster roster = EffectRoster::standard();
    const std::vector<std::string> registrationOrder = {
        "background", "credits", "stars",  "grid",    "amiga1", "vumeter", "munscroll",
        "endscroll",  "tunnel",  "thx",    "flares",  "invert", "xor",     "blaster",
        "water",      "scratch", "credz",  "meditate", "the end"};
    std::vector<std::string> constructionOrder = registrationOrder;
    std::swap(constructionOrder[13], constructionOrder[14]);

    ASSERT_EQ(roster.slots.size(), 19u);
    std::vector<std::string> built;
    for (const EffectRoster::Slot& slot : roster.slots) {
        built.push_back(slot.name);
        EXPECT_TRUE(slot.make) << slot.name;
    }
    EXPECT_EQ(built, constructionOrder);

    std::vector<std::string> registered;
    for (size_t index : roster.registration)
        registered.push_back(roster.slots.at(index).name);
    EXPECT_EQ(registered, registrationOrder);
}

} // namespace
