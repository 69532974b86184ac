#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "effects/EffectRoster.h"
#include "support/Blob.h"

namespace Helper {
class Archive;
class XmlParser;
} // namespace Helper

// The one judge of a timeline script: the player (at start-up and on every reload), the
// script tool's "check", the exporter and the snapshot tool all ask it, so a script one of
// them takes is taken by all. Errors: XML the reader rejects, elements and attributes that
// are not part of the format (with the nearest known name), repeated attributes, entries
// without name, start or end, unknown effects and trigger words, times that are no finite
// number within the sound layer's range, empty intervals, and, when the data is given, every
// picture the named effects load at start-up, read as the player reads them (each missing one
// and each effect that can not start, with the sizes it takes). Warnings: entries past
// the music, overlapping entries of one effect, triggers that never fire, ignored choices.
//
//     ScriptChecker checker(EffectRoster::standard());
//     checker.setData(&archive);
//     for (const ScriptChecker::Diagnostic& d : checker.check(text))
//         std::cerr << ScriptChecker::format("script.kzml", d) << '\n';
class ScriptChecker {
public:
    struct Diagnostic {
        int line;
        int column;
        bool error; // else a warning
        std::string text;
        // The system's own message for the failure, where there is one ("...Error when parsing
        // xml-file!", "Root-tag must be <script>"); empty otherwise.
        std::string system = {};
        // How many errors or warnings this line stands for: more than 1 only on the lines
        // after the first MAX_LISTED that say how many more were left out.
        int64_t count = 1;
    };
    // Diagnostics listed at most, the earliest in the document; the rest are counted.
    static constexpr size_t MAX_LISTED = 1000;

    explicit ScriptChecker(EffectRoster roster);

    // When set, the effects the script names are built over this data as the player builds
    // them, and a picture they lack or can not load is an error. Not owned.
    void setData(Helper::Archive* data) { archive = data; }
    // Entries ending after this many seconds are warned about; negative (the default): unknown.
    void setSongLength(double seconds) { songLength = seconds; }

    // Diagnostics in document order (picture errors last), the first MAX_LISTED of them and
    // then a line for the errors and one for the warnings left out, if any.
    std::vector<Diagnostic> check(const Helper::Blob& text) const;
    // The same, leaving the parsed document in parser (empty) for the caller to use.
    std::vector<Diagnostic> check(const Helper::Blob& text, Helper::XmlParser& parser) const;

    // "FILE:LINE:COLUMN: error: text", the form editors and compilers use.
    static std::string format(const std::string& file, const Diagnostic& diagnostic);
    static bool hasErrors(const std::vector<Diagnostic>& diagnostics);
    // Every error, one "FILE:LINE:COLUMN: error: text" line each: what a program that refuses
    // the script writes to standard error, where editors look for places.
    static std::string errorLines(const std::string& file, const std::vector<Diagnostic>& diagnostics);
    // The message a program that refuses the script gives: the first error with its place,
    // after the system's own message when there is one, and how many more there are.
    static std::string refusal(const std::string& file, const std::vector<Diagnostic>& diagnostics);

    // Whether text reads completely as a number by atof (decimal) or atoi (whole) rules;
    // surrounding whitespace is allowed, anything else after the number is not.
    static bool isDecimal(const std::string& text);
    static bool isWhole(const std::string& text);
    // The known name closest to word by edit distance (a swap of neighbours counts once), when
    // it is close enough to be a slip of the keys; empty otherwise.
    static std::string nearest(const std::string& word, const std::vector<std::string>& known);

private:
    void checkPictures(const Helper::XmlParser& root, const Helper::Blob& text,
                       std::vector<Diagnostic>& diagnostics) const;

    EffectRoster roster;
    Helper::Archive* archive = nullptr;
    double songLength = -1.0;
};
