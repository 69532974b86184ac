#pragma once

#include <string>

#include "effects/EffectRoster.h"

// The authors' reference of the effects, from what each effect states next to its NAME: its
// trigger words with the values they take and what they do, and the pictures it loads.
class EffectReference {
public:
    static std::string text(const EffectRoster& roster);
};
