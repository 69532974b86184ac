#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/XmlParser.h"
#include "timeline/EffectEntry.h"

namespace Helper {
class Archive;
} // namespace Helper

class Effect;

// The timeline: which effects draw when, read from the parsed script (Show::SCRIPT).
//
//     XmlParser parser;
//     Script::parseFile(*context.archive, parser);
//     Script script(parser);
//     script.registerEffect("tunnel", &tunnel);
//     while (script.update(music.getTimer())) ...
class Script {
public:
    // Reads the entries; throws Helper::Exception "Root-tag must be <script>" on a wrong root.
    explicit Script(const Helper::XmlParser& parser);
    ~Script();
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    // A script is text an author writes; anything larger is refused before it is parsed, so a
    // stray file can not stall the start or a reload.
    static constexpr int32_t MAX_BYTES = 16 * 1024 * 1024;
    // Times beyond this many seconds (the sound layer counts 32-bit milliseconds) never come.
    static constexpr double LATEST_SECONDS = 2147483.0;
    // Throws "Script; 'NAME' is N bytes, more than the 16 MB a script may have" when bytes is
    // past MAX_BYTES.
    static void requireSize(const std::string& name, int64_t bytes);
    // Show::SCRIPT's bytes from the archive, size checked; archive errors propagate.
    static Helper::Blob readFile(const Helper::Archive& archive);
    // Reads Show::SCRIPT from the archive and parses it into the (empty) parser; archive and
    // parser errors propagate.
    static void parseFile(const Helper::Archive& archive, Helper::XmlParser& parser);

    // Replaces the entries by those of the parsed document (bindings are lost).
    void load(const Helper::XmlParser& parser);
    // Binds effect to every entry named exactly name; a later call replaces the binding.
    void registerEffect(const std::string& name, Effect* effect);
    // Takes over the time of the last update of a script this one replaces, so the next delta
    // runs on from it.
    void resumeFrom(const Script& previous) { time = previous.time; }
    // Every trigger counts as fired exactly the firings due before time t.
    void settleTriggers(double t);
    // Draws the frame for time t; false once t is past the length (the presentation is over).
    bool update(double t);

    // The largest end of all entries, 0.0 when none is positive.
    double getLength() const { return length; }
    // Beats per minute from the root's optional "tempo" attribute; 0.0 when it is absent or
    // not a positive number.
    double getTempo() const { return tempo; }
    // The time of the last update, 0.0 before the first.
    double getTime() const { return time; }
    const std::vector<std::unique_ptr<EffectEntry>>& getEntries() const { return entries; }

private:
    double time = 0.0;
    double length = 0.0;
    double tempo = 0.0;
    std::vector<std::unique_ptr<EffectEntry>> entries;
};
