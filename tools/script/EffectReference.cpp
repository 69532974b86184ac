/*
 * Produces a plain-text reference of the script's effects. text walks an EffectRoster in
 * registration order and, for each slot, lists its trigger words with their value kinds and
 * meanings, its pictures, and the picture size rules. What the roster cannot say comes from a
 * fixed table of guides looked up by effect name: the picture sizes that draw correctly, and
 * whether the effect replaces the whole frame or draws over it.
 */
#include "tools/script/EffectReference.h"

namespace {

std::string valueOf(const TriggerWord& word)
{
    // IGNORED breaks out to the shared return below, as does any value not listed here.
    switch (word.value) {
    case TriggerWord::NUMBER: return "a whole number";
    case TriggerWord::TEXT: return "any text";
    case TriggerWord::CHOICE: {
        std::string list;
        // Choices are joined with " | ", so {"on", "off"} gives "on | off"; an empty list gives an
        // empty string.
        for (const char* choice : word.choices)
            list += (list.empty() ? "" : " | ") + std::string(choice);
        return list;
    }
    case TriggerWord::IGNORED: break;
    }
    return "no value (ignored)";
}

constexpr const char* OVER =
    "over the frame as it is: where it does not draw, the frame keeps what the effects before it drew "
    "at this moment, or else the last frame's pixels";
constexpr const char* WHOLE = "every pixel of the frame: whatever was drawn before it at this moment is gone";

} // namespace

const std::vector<EffectReference::Guide>& EffectReference::guides()
{
    // A function-local static is built once on first use, so the pointers guide returns stay valid
    // for the rest of the program. An empty picture note makes text print "any".
    static const std::vector<Guide> table = {
        {"background", true, ""},
        {"credits", true,
         "64x64: the tile is read as rows of 64 pixels, so a wider one shows scrambled; smaller is refused"},
        {"stars", false, "50x50: the part from (14, 14) to (50, 50) fills a 36-pixel cell; more is not shown"},
        {"grid", false, ""},
        {"amiga1", false,
         "512x147: rows of 512 pixels are read whatever its width, the band centred on row 128 by its "
         "height"},
        {"vumeter", false,
         "512x256: the bars are shown from the middle outwards as the levels rise, from the top row down"},
        {"munscroll", false,
         "scream_foreground and scream_background: any width, stretched to the frame's 256 rows and slid in from "
         "the right, blended by their alpha; scroller_text: any width, its first 25 rows are drawn"},
        {"endscroll", false,
         "the font, a grid of 16 x 16 cells (each a sixteenth of its width and height; 256x256 gives 16-pixel "
         "cells), the character of byte value 16 * row + column in each, read from the top left"},
        {"tunnel", true,
         "256x256 (tiles without a seam); larger works if both sides are at least 256 (its top-left 256 "
         "columns and 256 rows drawn as they are, beside the whole picture scaled to 256x256); smaller leaves "
         "black wedges in the tunnel"},
        {"thx", false,
         "thx.png 512x256, drawn at the top-left corner (a smaller one leaves the rest of the frame as it is, "
         "larger is cut); thx_listen.png any width, stretched to the frame's width at its own height along the "
         "bottom"},
        {"flares", false, ""},
        {"invert", false, ""},
        {"xor", true, ""},
        {"water", false, ""},
        {"blaster", false, "any size: stretched to its place, blended by its alpha"},
        {"scratch", false,
         "320x256 each: the left poses drawn from x = -64 (their first 64 columns fall outside), the right ones "
         "from x = 256, blended by their alpha"},
        {"credz", false,
         "512x256 each, drawn at the top-left corner (a smaller one leaves the rest of the frame as it is, "
         "larger is cut); plorn.png, the last, slides and zooms blended by its alpha: any size"},
        {"meditate", false, "any size: it floats around (173, 23), blended by its alpha"},
        {"the end", false, "512x256, blended by its alpha at the top-left corner"},
    };
    return table;
}

const EffectReference::Guide* EffectReference::guide(const std::string& name)
{
    // Linear search by exact name where the first match wins. nullptr means no guide, and text
    // then leaves out the size note and the draws line.
    for (const Guide& entry : guides()) {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

std::string EffectReference::text(const EffectRoster& roster)
{
    std::string out;
    // slots.at throws std::out_of_range for a registration index past the end of slots, instead of
    // reading out of bounds.
    for (size_t index : roster.registration) {
        const EffectRoster::Slot& slot = roster.slots.at(index);
        out += slot.name + "\n";
        if (slot.triggers.empty())
            out += "  triggers: none\n";
        for (const TriggerWord& word : slot.triggers) {
            out += "  trigger \"" + std::string(word.name) + "\": " + valueOf(word) + "\n";
            // A null or empty meaning adds no line.
            if (word.meaning && *word.meaning)
                out += "    " + std::string(word.meaning) + "\n";
        }
        if (slot.pictures.empty())
            out += "  pictures: none\n";
        for (const char* picture : slot.pictures)
            out += "  picture " + std::string(picture) + "\n";
        const Guide* known = guide(slot.name);
        if (!slot.pictures.empty()) {
            // What draws right, found by trying; what the effect refuses to start with, as it states.
            const std::string sizes = known && *known->pictures ? known->pictures : "any";
            out += "  picture size: " + sizes + "\n";
            if (!slot.pictureSizes.empty())
                out += "  required to start: " + slot.pictureSizes + "\n";
        }
        // Effects without a guide get no draws line; coversFrame chooses WHOLE over OVER.
        if (known)
            out += "  draws: " + std::string(known->coversFrame ? WHOLE : OVER) + "\n";
    }
    return out;
}
