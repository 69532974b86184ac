/*
 * Holds the script's entries and drives them by time. Static helpers read Show::SCRIPT, check its
 * size and parse it. load turns each effect element into an owned EffectEntry and keeps the latest
 * end as the length, and registerEffect binds effects by name. Each update takes its delta from
 * the previous update's time, then updates every entry active at t.
 */
#include "timeline/Script.h"

#include <cmath>

#include "support/Archive.h"
#include "support/Exception.h"
#include "support/Log.h"
#include "support/Show.h"
#include "support/TextNumber.h"
#include "timeline/Effect.h"

Script::Script(const Helper::XmlParser& parser)
{
    Helper::log("Script::Script(XmlParser&)", "Constructor");
    load(parser);
    time = 0.0;
}

void Script::requireSize(const std::string& name, int64_t bytes)
{
    if (bytes > MAX_BYTES)
        throw Helper::Exception("Script; '%s' is %lld bytes, more than the %d MB a script may have", name.c_str(),
                                static_cast<long long>(bytes), MAX_BYTES / (1024 * 1024));
}

Helper::Blob Script::readFile(const Helper::Archive& archive)
{
    Helper::Blob text = archive.getFile(Show::SCRIPT).get();
    requireSize(Show::SCRIPT, text.getSize());
    return text;
}

void Script::parseFile(const Helper::Archive& archive, Helper::XmlParser& parser)
{
    parser.parseXml(readFile(archive));
}

Script::~Script() { Helper::log("Script::~Script()", "Destructor"); }

void Script::load(const Helper::XmlParser& parser)
{
    // Clearing first makes a reload drop the old entries and their effect bindings; length and
    // tempo restart so that an empty script or a missing tempo gives 0.0.
    entries.clear();
    length = 0.0;
    tempo = 0.0;
    if (parser.getName() != "script")
        throw Helper::Exception("Root-tag must be <script>");
    // Only the authoring displays read the tempo; the timeline itself runs on seconds.
    const double beats = TextNumber::toDouble(parser.findAttribute("tempo"));
    // A NaN or infinite value fails this test and leaves tempo at 0.0.
    if (beats > 0.0 && std::isfinite(beats))
        tempo = beats;
    Helper::XmlParser::IteratorConst element = parser.begin("effect");
    while (++element) {
        entries.push_back(std::make_unique<EffectEntry>(*element));
        // Length only grows from 0.0, so entries whose ends are all zero or negative leave it at
        // 0.0.
        if (entries.back()->getEnd() > length)
            length = entries.back()->getEnd();
    }
    Helper::log("Script::load()", "Loaded a total amount of %d effects.", static_cast<int>(entries.size()));
}

void Script::registerEffect(const std::string& name, Effect* effect)
{
    // Every entry with a matching name gets the same effect, and an entry with no match stays
    // unbound and is never drawn.
    for (const std::unique_ptr<EffectEntry>& entry : entries) {
        if (entry->getName() == name)
            entry->setEffect(effect);
    }
}

bool Script::update(double t)
{
    // Time is stored before the range checks, so after frames that drew nothing the next delta
    // still runs from the last call, e.g. -0.5 then 0.25 gives 0.75.
    const double delta = t - time;
    time = t;
    if (t < 0.0)
        return true;
    // At exactly t == length it still returns true, though no entry is active, because isActive
    // needs t < end and no end exceeds length.
    if (t > length)
        return false;
    for (const std::unique_ptr<EffectEntry>& entry : entries) {
        if (entry->isActive(t))
            entry->update(t, delta);
    }
    return true;
}

void Script::settleTriggers(double t)
{
    for (const std::unique_ptr<EffectEntry>& entry : entries)
        entry->settleTriggers(t);
}
