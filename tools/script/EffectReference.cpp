#include "tools/script/EffectReference.h"

namespace {

std::string valueOf(const TriggerWord& word)
{
    switch (word.value) {
    case TriggerWord::NUMBER: return "a whole number";
    case TriggerWord::TEXT: return "any text";
    case TriggerWord::CHOICE: {
        std::string list;
        for (const char* choice : word.choices)
            list += (list.empty() ? "" : " | ") + std::string(choice);
        return list;
    }
    case TriggerWord::IGNORED: break;
    }
    return "no value (ignored)";
}

} // namespace

std::string EffectReference::text(const EffectRoster& roster)
{
    std::string out;
    for (size_t index : roster.registration) {
        const EffectRoster::Slot& slot = roster.slots.at(index);
        out += slot.name + "\n";
        if (slot.triggers.empty())
            out += "  triggers: none\n";
        for (const TriggerWord& word : slot.triggers) {
            out += "  trigger \"" + std::string(word.name) + "\": " + valueOf(word) + "\n";
            if (word.meaning && *word.meaning)
                out += "    " + std::string(word.meaning) + "\n";
        }
        if (slot.pictures.empty())
            out += "  pictures: none\n";
        for (const char* picture : slot.pictures)
            out += "  picture " + std::string(picture) + "\n";
        if (!slot.pictures.empty())
            out += "  picture size: " + (slot.pictureSizes.empty() ? std::string("any") : slot.pictureSizes) + "\n";
    }
    return out;
}
