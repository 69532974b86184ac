#pragma once

#include <functional>
#include <string>
#include <vector>

#include "effects/EffectRoster.h"
#include "support/Blob.h"

// Reads a timeline script the way the player does and reports what the player would silently
// get wrong: XML it rejects, effect and trigger names nobody understands, empty intervals,
// numbers that are not numbers, pictures that are missing, and (as warnings) entries past the
// music and triggers that can never fire.
//
//     ScriptChecker checker(EffectRoster::standard());
//     checker.setPictureLookup([&](const std::string& name) { return exists(folder / name); });
//     for (const ScriptChecker::Diagnostic& d : checker.check(text))
//         std::cerr << ScriptChecker::format("script.kzml", d) << '\n';
class ScriptChecker {
public:
    struct Diagnostic {
        int line;
        int column;
        bool error; // else a warning
        std::string text;
    };

    explicit ScriptChecker(EffectRoster roster);

    // Pictures are checked only when a lookup is set.
    void setPictureLookup(std::function<bool(const std::string&)> lookup) { hasPicture = std::move(lookup); }
    // Entries ending after this many seconds are warned about; negative (the default): unknown.
    void setSongLength(double seconds) { songLength = seconds; }

    // Diagnostics in document order.
    std::vector<Diagnostic> check(const Helper::Blob& text) const;

    // "FILE:LINE:COLUMN: error: text", the form editors and compilers use.
    static std::string format(const std::string& file, const Diagnostic& diagnostic);
    static bool hasErrors(const std::vector<Diagnostic>& diagnostics);

    // Whether text reads completely as a number by atof (decimal) or atoi (whole) rules;
    // surrounding whitespace is allowed, anything else after the number is not.
    static bool isDecimal(const std::string& text);
    static bool isWhole(const std::string& text);

private:
    EffectRoster roster;
    std::function<bool(const std::string&)> hasPicture;
    double songLength = -1.0;
};
