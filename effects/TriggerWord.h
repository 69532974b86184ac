#pragma once

#include <span>
#include <string>

// A trigger name an effect understands and how it reads the value. Each effect lists its words
// next to its NAME; its setAttribute dispatches on that list and the script checker reads the
// same list, so the two can not drift apart.
struct TriggerWord {
    enum Value {
        IGNORED, // the value is not looked at
        NUMBER,  // read as an integer (atoi)
        TEXT,    // taken as it is
        CHOICE,  // one of `choices`; others are ignored by the effect
    };

    const char* name;
    Value value = IGNORED;
    std::span<const char* const> choices = {};
    // What the trigger does and the range of its value, for the authors' reference.
    const char* meaning = "";

    bool is(const std::string& text) const { return text == name; }
    // Index of text among the choices, -1 when it is none of them.
    int choice(const std::string& text) const
    {
        for (size_t i = 0; i < choices.size(); ++i) {
            if (text == choices[i])
                return static_cast<int>(i);
        }
        return -1;
    }
};
