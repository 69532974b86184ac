#pragma once

#include <string>
#include <vector>

#include "effects/EffectRoster.h"

// The authors' reference of the effects, from what each effect states next to its NAME: its
// trigger words with the values they take and what they do, and the pictures it loads; with
// what was found by trying each picture at other sizes, and whether it draws the whole frame.
class EffectReference {
public:
    // What the constructors do not say: the picture sizes that draw right, and whether the
    // effect draws every pixel of the frame (else it draws over what is there).
    struct Guide {
        const char* name;
        bool coversFrame;
        // Empty for an effect without pictures.
        const char* pictures;
    };
    static const std::vector<Guide>& guides();
    // The guide of the named effect; null when there is none.
    static const Guide* guide(const std::string& name);

    static std::string text(const EffectRoster& roster);
};
