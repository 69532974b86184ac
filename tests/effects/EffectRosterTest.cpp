/*
 * Checks the standard effect roster in three ways. Its slots are built in a fixed order, with
 * water constructed before blaster, while the registration index list keeps the script order. Each
 * slot's stated pictures are exactly what its factory needs, and trigger words are unique within a
 * slot and found by exact, case-sensitive name. Pictures are painted synthetically and stored in a
 * fresh test bed per slot, encoded in the format the file suffix names.
 */
#include <gtest/gtest.h>

#include <set>

#include "effects/Amiga1Effect.h"
#include "effects/EffectRoster.h"
#include "support/Exception.h"
#include "tests/effects/EffectTestSupport.h"
#include "timeline/Effect.h"

namespace {

TEST(EffectRoster, NineteenEffectsRegisteredInScriptOrderWithTheWaterBuiltBeforeTheBlaster)
{
    const EffectRoster roster = EffectRoster::standard();
    const std::vector<std::string> registrationOrder = {
        "background", "credits", "stars", "grid",    "amiga1", "vumeter", "munscroll", "endscroll", "tunnel", "thx",
        "flares",     "invert",  "xor",   "blaster", "water",  "scratch", "credz",     "meditate",  "the end"};
    std::vector<std::string> constructionOrder = registrationOrder;
    // Registration lists blaster at 13 and water at 14; the slots are constructed with those two
    // exchanged, so registration maps script order onto slot indices.
    std::swap(constructionOrder[13], constructionOrder[14]);

    ASSERT_EQ(roster.slots.size(), 19u);
    std::vector<std::string> built;
    for (const EffectRoster::Slot& slot : roster.slots) {
        built.push_back(slot.name);
        EXPECT_TRUE(slot.make) << slot.name;
    }
    EXPECT_EQ(built, constructionOrder);

    std::vector<std::string> registered;
    // registration holds indices into slots; at() turns an out-of-range index into a thrown
    // exception instead of a read past the vector.
    for (size_t index : roster.registration)
        registered.push_back(roster.slots.at(index).name);
    EXPECT_EQ(registered, registrationOrder);
}

// The pictures a slot states are all its effect reads: it builds over an archive that holds
// exactly those, and fails over one that lacks any of them.
TEST(EffectRoster, EachEffectReadsThePicturesItStates)
{
    const EffectRoster roster = EffectRoster::standard();
    std::set<std::string> everyPicture;
    for (const EffectRoster::Slot& slot : roster.slots) {
        EffectTestBed bed;
        for (const char* name : slot.pictures) {
            everyPicture.insert(name);
            Helper::Image32 picture;
            // Pictures for amiga1 are painted at that effect's own picture size; every other
            // slot's pictures are 256 x 256.
            const bool band = slot.name == Amiga1Effect::NAME;
            paint(picture, band ? Amiga1Effect::PICTURE_WIDTH : 256, band ? Amiga1Effect::PICTURE_HEIGHT : 256,
                  [](int x, int y) { return 0xFF000000u | static_cast<uint32_t>(x * 7 + y * 131); });
            const std::string file = name;
            // The suffix picks the encoder; a name ending in neither .png nor .tga is stored as
            // JPEG.
            if (file.ends_with(".png"))
                bed.addPng(file, picture);
            else if (file.ends_with(".tga"))
                bed.addTga(file, picture);
            else
                bed.addJpeg(file, picture);
        }
        EXPECT_NO_THROW(slot.make(bed.context)) << slot.name;
    }
    // Every effect with pictures fails without them (so the archive above was what it read).
    for (const EffectRoster::Slot& slot : roster.slots) {
        if (slot.pictures.empty())
            continue;
        EffectTestBed empty;
        // A fresh bed holds no pictures, so a slot that lists any must throw Helper::Exception
        // from its factory.
        EXPECT_THROW(slot.make(empty.context), Helper::Exception) << slot.name;
    }
    // 43 distinct picture names across all slots; a name listed by two slots is counted once by
    // the set.
    EXPECT_EQ(everyPicture.size(), 43u);
}

TEST(EffectRoster, TriggerWordsAreUniquePerEffectAndFoundByName)
{
    const EffectRoster roster = EffectRoster::standard();
    for (const EffectRoster::Slot& slot : roster.slots) {
        std::set<std::string> words;
        for (const TriggerWord& word : slot.triggers) {
            EXPECT_TRUE(words.insert(word.name).second) << slot.name << " " << word.name;
            // A word carries a choice list exactly when its value kind is CHOICE, and never
            // otherwise.
            EXPECT_EQ(word.value == TriggerWord::CHOICE, !word.choices.empty()) << slot.name << " " << word.name;
        }
        ASSERT_NE(roster.find(slot.name), nullptr);
        EXPECT_EQ(roster.find(slot.name)->name, slot.name);
    }
    // Lookup is case-sensitive: the capitalised name finds no slot.
    EXPECT_EQ(roster.find("Tunnel"), nullptr);
    const TriggerWord& fade = roster.find("tunnel")->triggers[0];
    EXPECT_STREQ(fade.name, "fade");
    EXPECT_EQ(fade.value, TriggerWord::NUMBER);
    const TriggerWord& colour = roster.find("background")->triggers[0];
    // choice returns the position of a matching choice, 2 for star here, and -1 for a name that
    // differs only in case.
    EXPECT_EQ(colour.choice("star"), 2);
    EXPECT_EQ(colour.choice("Star"), -1);
}

} // namespace
