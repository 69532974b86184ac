#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "effects/TriggerWord.h"

class Effect;
struct DemoContext;

// Which effects the presentation has, the order they are built in and the order they are
// registered with the script under their names.
struct EffectRoster {
    struct Slot {
        std::string name;
        std::function<std::unique_ptr<Effect>(DemoContext&)> make;
        // What the effect states about itself: the trigger words its setAttribute understands
        // and the pictures its constructor reads.
        std::span<const TriggerWord> triggers = {};
        std::span<const char* const> pictures = {};
        // What the constructor requires of the pictures' sizes; empty when any size is taken.
        std::string pictureSizes = {};
    };
    // In construction order; torn down in the reverse.
    std::vector<Slot> slots;
    // Indexes into slots, in registration order.
    std::vector<size_t> registration;

    // The nineteen effects: registered in the order of the script's vocabulary, built in the
    // same order except that the water is built before the blaster.
    static EffectRoster standard();

    // The slot registered under name; null when there is none.
    const Slot* find(const std::string& name) const;
};
