#include "effects/ScriptChecker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "effects/OffscreenStage.h"
#include "support/Archive.h"
#include "support/Exception.h"
#include "support/TextNumber.h"
#include "support/XmlParser.h"
#include "timeline/Effect.h"
#include "timeline/Script.h"

namespace {

// Seconds as an author wrote them, without trailing zeros.
std::string seconds(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// A value as the author wrote it; a long one is cut (never inside a UTF-8 character), so a
// value of a megabyte makes a line of a message, not a megabyte of messages.
std::string quoted(const std::string& text)
{
    constexpr size_t SHOWN = 40;
    if (text.size() <= SHOWN)
        return "'" + text + "'";
    size_t cut = SHOWN;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return "'" + text.substr(0, cut) + "...' (" + std::to_string(text.size()) + " bytes)";
}

std::string listOf(const std::vector<std::string>& words, const char* before = "", const char* after = "")
{
    std::string list;
    for (size_t i = 0; i < words.size(); ++i)
        list += (i == 0 ? "" : i + 1 == words.size() ? " and " : ", ") + std::string(before) + words[i] + after;
    return list;
}

// What the format holds: each element, where it may stand and the attributes it takes.
struct Rule {
    const char* element;
    std::vector<std::string> children;
    std::vector<std::string> attributes;
};

const std::vector<Rule>& rules()
{
    static const std::vector<Rule> table = {
        {"script", {"effect", "note"}, {"tempo"}},
        {"effect", {"trigger", "attribute", "note"}, {"name", "start", "end"}},
        {"trigger", {}, {"name", "value", "start", "repeat", "delay"}},
        {"attribute", {}, {"name", "value"}},
        {"note", {}, {"text"}},
    };
    return table;
}

const Rule* ruleOf(const std::string& element)
{
    for (const Rule& rule : rules()) {
        if (element == rule.element)
            return &rule;
    }
    return nullptr;
}

// Turns byte offsets into lines and columns in logarithmic time, however many diagnostics.
class Report {
public:
    Report(const Helper::Blob& text, std::vector<ScriptChecker::Diagnostic>& out) : list(out)
    {
        const uint8_t* bytes = text.getBytes();
        lineStarts.push_back(0);
        for (int32_t i = 0; i < text.getSize(); ++i) {
            if (bytes[i] == '\n')
                lineStarts.push_back(i + 1);
        }
    }

    Helper::XmlParser::Position place(int32_t offset) const
    {
        const auto after = std::upper_bound(lineStarts.begin(), lineStarts.end(), std::max(offset, 0));
        const int32_t line = static_cast<int32_t>(after - lineStarts.begin());
        return {line, offset - lineStarts[static_cast<size_t>(line - 1)] + 1};
    }
    std::string at(const Helper::XmlParser& element) const
    {
        const Helper::XmlParser::Position where = place(element.getOffset());
        return std::to_string(where.line) + ":" + std::to_string(where.column);
    }
    int line(const Helper::XmlParser& element) const { return place(element.getOffset()).line; }

    void add(int32_t offset, bool error, const std::string& text, const std::string& system = {})
    {
        const Helper::XmlParser::Position where = place(offset);
        list.push_back({where.line, where.column, error, text, system});
        // Kept to the first MAX_LISTED in document order as it grows, so a flood of faults
        // costs time in proportion but never memory.
        if (list.size() >= 2 * ScriptChecker::MAX_LISTED)
            keepFirst();
    }
    // Puts the list in document order, cut to MAX_LISTED, with a line for each kind left out.
    void finish()
    {
        keepFirst();
        if (errorsLeftOut > 0)
            list.push_back({firstLeftOut.line,
                            firstLeftOut.column,
                            true,
                            std::to_string(errorsLeftOut) + " more errors from here on are not listed",
                            {},
                            errorsLeftOut});
        if (warningsLeftOut > 0)
            list.push_back({firstLeftOut.line,
                            firstLeftOut.column,
                            false,
                            std::to_string(warningsLeftOut) + " more warnings from here on are not listed",
                            {},
                            warningsLeftOut});
    }
    void error(const Helper::XmlParser& element, const std::string& text) { add(element.getOffset(), true, text); }
    // At the attribute's own place, where an editor's cursor should land.
    void error(const Helper::XmlParser& element, const std::string& attribute, const std::string& text)
    {
        add(element.getTag().getAttributeOffset(attribute), true, text);
    }
    void warning(const Helper::XmlParser& element, const std::string& attribute, const std::string& text)
    {
        add(element.getTag().getAttributeOffset(attribute), false, text);
    }
    void warning(const Helper::XmlParser& element, const std::string& text) { add(element.getOffset(), false, text); }

private:
    void keepFirst()
    {
        // Stable: diagnostics at one place keep the order they were found in.
        std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return before(a, b); });
        if (list.size() <= ScriptChecker::MAX_LISTED)
            return;
        const ScriptChecker::Diagnostic& first = list[ScriptChecker::MAX_LISTED];
        if (errorsLeftOut + warningsLeftOut == 0 || before(first, firstLeftOut))
            firstLeftOut = {first.line, first.column};
        for (size_t i = ScriptChecker::MAX_LISTED; i < list.size(); ++i)
            ++(list[i].error ? errorsLeftOut : warningsLeftOut);
        list.resize(ScriptChecker::MAX_LISTED);
    }
    template <typename A, typename B>
    static bool before(const A& a, const B& b)
    {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    }

    std::vector<int32_t> lineStarts;
    std::vector<ScriptChecker::Diagnostic>& list;
    int64_t errorsLeftOut = 0;
    int64_t warningsLeftOut = 0;
    Helper::XmlParser::Position firstLeftOut{0, 0};
};

// A present value that the player reads with atof or atoi must be such a number, and a time
// must be one the clock can reach. Returns whether the value is usable.
bool checkNumber(Report& report, const Helper::XmlParser& element, const std::string& attribute, bool whole)
{
    const std::string value = element.findAttribute(attribute);
    // Missing and empty read as the defaults, as the player reads them.
    if (value.empty())
        return true;
    if (!(whole ? ScriptChecker::isWhole(value) : ScriptChecker::isDecimal(value))) {
        report.error(element, attribute,
                     "\"" + attribute + "\" of <" + element.getName() + "> is " + quoted(value) + ", not " +
                         (whole ? "a whole number" : "a number"));
        return false;
    }
    const double number = TextNumber::toDouble(value);
    const double limit = whole ? 2147483647.0 : Script::LATEST_SECONDS;
    if (!std::isfinite(number) || std::fabs(number) > limit) {
        report.error(element, attribute,
                     "\"" + attribute + "\" of <" + element.getName() + "> is " + quoted(value) + ", beyond the " +
                         std::to_string(static_cast<long long>(limit)) + (whole ? "" : " seconds") + " it may reach");
        return false;
    }
    return true;
}

// Elements and attributes outside the format, repeated attributes and stray end tags, for
// element and everything under it.
void checkShape(Report& report, const Helper::XmlParser& element, const Rule& rule)
{
    const Helper::XmlTag& tag = element.getTag();
    const Helper::XmlTag& end = element.getEndTag();
    if (!end.getName().empty() && !end.isEndTag())
        report.add(end.getStart(), true,
                   "this <" + end.getName() + "/> ends the <" + element.getName() + "> opened at " +
                       report.at(element) + " and its own attributes are lost: close that one with '/>' or write </" +
                       element.getName() + ">");
    for (const std::string& name : tag.getRepeated())
        report.add(tag.getRepeatedOffset(name), true,
                   "attribute \"" + name + "\" stands more than once in <" + element.getName() +
                       ">; only the last would count");
    for (const Helper::XmlTag::Attribute& attribute : tag.getAttributes()) {
        if (std::find(rule.attributes.begin(), rule.attributes.end(), attribute.first) != rule.attributes.end())
            continue;
        const std::string near = ScriptChecker::nearest(attribute.first, rule.attributes);
        report.error(
            element, attribute.first,
            "unknown attribute \"" + attribute.first + "\" of <" + element.getName() + ">; " +
                (near.empty() ? "it takes " + listOf(rule.attributes, "\"", "\"") : "did you mean \"" + near + "\"?"));
    }
    bool leftOpen = false;
    // Stray end tags: the first is reported with the count of the others, so a file of them
    // makes one message.
    const Helper::XmlParser* firstStray = nullptr;
    int64_t strays = 0;
    for (int32_t i = 0; i < element.getChildCount(); ++i) {
        const Helper::XmlParser& child = element.getChild(i);
        // An element inside one of its own kind: the outer one lacks its end tag, and the
        // outer one is where the author has to look.
        if (child.getName() == element.getName() && !child.getTag().isEndTag()) {
            if (!leftOpen)
                report.error(element, "<" + element.getName() + "> is left open: the <" + child.getName() + "> at " +
                                          report.at(child) + " stands inside it; close it with </" + element.getName() +
                                          "> (or '/>')");
            leftOpen = true;
            continue;
        }
        if (child.getTag().isEndTag()) {
            firstStray = strays++ == 0 ? &child : firstStray;
            continue;
        }
        const bool allowed =
            std::find(rule.children.begin(), rule.children.end(), child.getName()) != rule.children.end();
        if (!allowed) {
            const std::string near = ScriptChecker::nearest(child.getName(), rule.children);
            std::string text = "unknown element <" + child.getName() + "> in <" + element.getName() + ">; ";
            if (!near.empty())
                text += "did you mean <" + near + ">?";
            else if (rule.children.empty())
                text += "<" + element.getName() + "> holds no elements";
            else
                text += "it holds " + listOf(rule.children, "<", ">");
            report.error(child, text);
            continue;
        }
        checkShape(report, child, *ruleOf(child.getName()));
    }
    if (firstStray)
        report.error(
            *firstStray,
            "</" + firstStray->getName() + "> closes nothing: <" + element.getName() + "> opened at " +
                report.at(element) + " is the open element" +
                (strays > 1 ? " (and " + std::to_string(strays - 1) + " more end tags in it close nothing)" : ""));
}

std::string choiceList(const TriggerWord& word)
{
    std::string list;
    for (const char* choice : word.choices)
        list += (list.empty() ? "" : ", ") + std::string(choice);
    return list;
}

std::string wordList(const EffectRoster::Slot& slot)
{
    std::vector<std::string> words;
    for (const TriggerWord& word : slot.triggers)
        words.push_back(quoted(word.name));
    return words.empty() ? "it takes no triggers" : "it knows " + listOf(words);
}

struct Drawn {
    double start;
    double end;
    const Helper::XmlParser* element;
};

// Entries of one effect that overlap: the later paints over the earlier. Sorted once, so a
// long script costs n log n.
void checkOverlaps(Report& report, std::map<std::string, std::vector<Drawn>>& byEffect)
{
    std::vector<std::pair<const Helper::XmlParser*, std::string>> found;
    for (auto& [name, entries] : byEffect) {
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Drawn& a, const Drawn& b) { return a.start < b.start; });
        const Drawn* reach = nullptr;
        for (const Drawn& entry : entries) {
            if (reach && entry.start < reach->end) {
                const bool later = reach->element->getOffset() > entry.element->getOffset();
                const Drawn& second = later ? *reach : entry;
                const Drawn& first = later ? entry : *reach;
                found.emplace_back(second.element, "the " + quoted(name) + " entry " + seconds(second.start) + "-" +
                                                       seconds(second.end) + " s overlaps the one at line " +
                                                       std::to_string(report.line(*first.element)) + " (" +
                                                       seconds(first.start) + "-" + seconds(first.end) +
                                                       " s): the later paints over the earlier");
            }
            if (!reach || entry.end > reach->end)
                reach = &entry;
        }
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first->getOffset() < b.first->getOffset(); });
    for (const auto& [element, text] : found)
        report.warning(*element, text);
}

// The player ignores a tempo it can not use, so this is only a warning.
void checkTempo(Report& report, const Helper::XmlParser& script)
{
    const std::string tempo = script.findAttribute("tempo");
    if (!tempo.empty() && !(ScriptChecker::isDecimal(tempo) && TextNumber::toDouble(tempo) > 0.0 &&
                            std::isfinite(TextNumber::toDouble(tempo))))
        report.warning(script, "tempo",
                       "\"tempo\" of <script> is " + quoted(tempo) + ", not a positive number; ignored");
}

// The effect an entry names, or null when the name is missing or unknown (both reported).
const EffectRoster::Slot* checkEffectName(Report& report, const Helper::XmlParser& element, const std::string& name,
                                          const EffectRoster& roster)
{
    if (name.empty()) {
        report.error(element, "<effect> has no \"name\": which effect draws?");
        return nullptr;
    }
    if (const EffectRoster::Slot* slot = roster.find(name))
        return slot;
    std::vector<std::string> names;
    names.reserve(roster.slots.size());
    for (const EffectRoster::Slot& known : roster.slots)
        names.push_back(known.name);
    const std::string near = ScriptChecker::nearest(name, names);
    report.error(element, "name",
                 "unknown effect " + quoted(name) + (near.empty() ? "" : "; did you mean " + quoted(near) + "?"));
    return nullptr;
}

// Whether an entry writes both "start" and "end" with a value; each one missing is reported.
bool checkTimesWritten(Report& report, const Helper::XmlParser& element)
{
    const Helper::XmlTag& tag = element.getTag();
    bool present = true;
    for (const char* needed : {"start", "end"}) {
        if (element.findAttribute(needed).empty()) {
            const bool written = std::any_of(tag.getAttributes().begin(), tag.getAttributes().end(),
                                             [&](const auto& a) { return a.first == needed; });
            report.error(element, needed,
                         "<effect> " + std::string(written ? "has an empty" : "has no") + " \"" + needed +
                             "\": the seconds of the music it " + (std::string(needed) == "start" ? "starts" : "ends") +
                             " at");
            present = false;
        }
    }
    return present;
}

// An entry's time span; drawn when both times are numbers and start comes before end.
struct Span {
    double start;
    double end;
    bool drawn;
};

// One <trigger> of an entry of the effect `name` (`slot` null when the name is unknown).
void checkTrigger(Report& report, const Helper::XmlParser& call, const std::string& name,
                  const EffectRoster::Slot* slot, const Span& span)
{
    const std::string word = call.findAttribute("name");
    const TriggerWord* known = nullptr;
    if (slot) {
        for (const TriggerWord& candidate : slot->triggers) {
            if (candidate.is(word))
                known = &candidate;
        }
        if (!known)
            report.error(call, "name",
                         "effect " + quoted(name) + " does not understand the trigger " + quoted(word) + " (" +
                             wordList(*slot) + ")");
    }
    const std::string value = call.findAttribute("value");
    if (known && known->value == TriggerWord::NUMBER && !ScriptChecker::isWhole(value))
        report.error(call, "value",
                     "the value of trigger " + quoted(word) + " is " + quoted(value) + ", not a whole number");
    if (known && known->value == TriggerWord::CHOICE && known->choice(value) < 0)
        report.warning(call, "value",
                       "effect " + quoted(name) + " ignores the value " + quoted(value) + " of trigger " +
                           quoted(word) + " (it knows " + choiceList(*known) + ")");
    // Each checked on its own line: every value is reported, not only the first bad one.
    const bool startOk = checkNumber(report, call, "start", false);
    const bool repeatOk = checkNumber(report, call, "repeat", true);
    const bool delayOk = checkNumber(report, call, "delay", false);
    const bool timed = startOk && repeatOk && delayOk;
    const double at = span.start + TextNumber::toDouble(call.findAttribute("start"));
    if (span.drawn && timed && at >= span.end)
        report.warning(call, "trigger " + quoted(word) + " at " + seconds(at) + " s comes after its entry's end at " +
                                 seconds(span.end) + " s and never fires");
}

// One <effect> entry and its triggers; a drawn entry joins `byEffect` for the overlap check.
void checkEntry(Report& report, const Helper::XmlParser& element, const EffectRoster& roster, double songLength,
                std::map<std::string, std::vector<Drawn>>& byEffect)
{
    const std::string name = element.findAttribute("name");
    const EffectRoster::Slot* slot = checkEffectName(report, element, name, roster);
    const bool present = checkTimesWritten(report, element);
    // Each checked on its own line: both values are reported.
    const bool startOk = checkNumber(report, element, "start", false);
    const bool endOk = checkNumber(report, element, "end", false);
    const bool numbers = present && startOk && endOk;
    const double start = TextNumber::toDouble(element.findAttribute("start"));
    const double end = TextNumber::toDouble(element.findAttribute("end"));
    if (numbers && !(start < end))
        report.error(element,
                     "start " + seconds(start) + " is not before end " + seconds(end) + ": the entry is never drawn");
    if (numbers && songLength >= 0.0 && end > songLength)
        report.warning(element, "end",
                       "the entry ends at " + seconds(end) + " s, after the music's end at " + seconds(songLength) +
                           " s");
    const Span span{start, end, numbers && start < end};
    if (span.drawn && !name.empty())
        byEffect[name].push_back({start, end, &element});

    Helper::XmlParser::IteratorConst trigger = element.begin("trigger");
    while (++trigger) {
        const Helper::XmlParser& call = *trigger.operator->();
        if (!call.getTag().isEndTag()) // an end tag is reported as a stray
            checkTrigger(report, call, name, slot, span);
    }
}

} // namespace

ScriptChecker::ScriptChecker(EffectRoster effectRoster) : roster(std::move(effectRoster)) {}

bool ScriptChecker::isDecimal(const std::string& text) { return TextNumber::isDecimal(text); }

bool ScriptChecker::isWhole(const std::string& text) { return TextNumber::isWhole(text); }

std::string ScriptChecker::nearest(const std::string& word, const std::vector<std::string>& known)
{
    // Optimal string alignment distance: insertions, deletions, changes and swaps of two
    // neighbours, one each.
    const auto distance = [](const std::string& a, const std::string& b) {
        std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
        for (size_t i = 0; i <= a.size(); ++i)
            d[i][0] = i;
        for (size_t j = 0; j <= b.size(); ++j)
            d[0][j] = j;
        for (size_t i = 1; i <= a.size(); ++i) {
            for (size_t j = 1; j <= b.size(); ++j) {
                const size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
                d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
                if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                    d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
        return d[a.size()][b.size()];
    };
    // Names longer than any known one by far are no slips; this also bounds the table.
    if (word.size() > 32)
        return {};
    std::string best;
    size_t bestDistance = 0;
    for (const std::string& candidate : known) {
        const size_t d = distance(word, candidate);
        // A slip: at most two edits, and fewer than half the word.
        if (d <= 2 && d * 2 < std::max(word.size(), candidate.size()) && (best.empty() || d < bestDistance)) {
            best = candidate;
            bestDistance = d;
        }
    }
    return best;
}

std::string ScriptChecker::format(const std::string& file, const Diagnostic& diagnostic)
{
    return file + ":" + std::to_string(diagnostic.line) + ":" + std::to_string(diagnostic.column) + ": " +
           (diagnostic.error ? "error: " : "warning: ") + diagnostic.text;
}

bool ScriptChecker::hasErrors(const std::vector<Diagnostic>& diagnostics)
{
    return std::any_of(diagnostics.begin(), diagnostics.end(), [](const Diagnostic& d) { return d.error; });
}

std::string ScriptChecker::errorLines(const std::string& file, const std::vector<Diagnostic>& diagnostics)
{
    std::string lines;
    for (const Diagnostic& diagnostic : diagnostics) {
        if (diagnostic.error)
            lines += format(file, diagnostic) + "\n";
    }
    return lines;
}

std::string ScriptChecker::refusal(const std::string& file, const std::vector<Diagnostic>& diagnostics)
{
    const auto first =
        std::find_if(diagnostics.begin(), diagnostics.end(), [](const Diagnostic& d) { return d.error; });
    if (first == diagnostics.end())
        return {};
    int64_t more = 0;
    for (auto d = first + 1; d != diagnostics.end(); ++d)
        more += d->error ? d->count : 0;
    return (first->system.empty() ? "" : first->system + " ") + format(file, *first) +
           (more > 0 ? " (" + std::to_string(more) + " more: quillmarsh-script check)" : "");
}

std::vector<ScriptChecker::Diagnostic> ScriptChecker::check(const Helper::Blob& text) const
{
    Helper::XmlParser parser;
    return check(text, parser);
}

std::vector<ScriptChecker::Diagnostic> ScriptChecker::check(const Helper::Blob& text, Helper::XmlParser& parser) const
{
    std::vector<Diagnostic> diagnostics;
    Report report(text, diagnostics);
    try {
        parser.parseXml(text);
    } catch (const Helper::Exception& e) {
        report.add(parser.getFailureOffset(), true, parser.getFailure().empty() ? e.what() : parser.getFailure(),
                   e.what());
        return diagnostics;
    }
    if (parser.getName() != "script") {
        report.add(parser.getOffset(), true, "the root element is <" + parser.getName() + ">, not <script>",
                   "Root-tag must be <script>");
        return diagnostics;
    }
    checkShape(report, parser, *ruleOf("script"));
    checkTempo(report, parser);
    std::map<std::string, std::vector<Drawn>> byEffect;
    Helper::XmlParser::IteratorConst entry = parser.begin("effect");
    while (++entry)
        checkEntry(report, *entry.operator->(), roster, songLength, byEffect);
    checkOverlaps(report, byEffect);
    report.finish();
    checkPictures(parser, text, diagnostics);
    return diagnostics;
}

void ScriptChecker::checkPictures(const Helper::XmlParser& root, const Helper::Blob& text,
                                  std::vector<Diagnostic>& diagnostics) const
{
    if (!archive)
        return;
    Report report(text, diagnostics);
    const std::vector<std::string> used = OffscreenStage::namesIn(root);
    // A context over the data, as the player's; each named effect is built in it on its own, so
    // every effect that can not start is named in one run, not only the first.
    OffscreenStage stage(*archive, roster);
    for (const EffectRoster::Slot& slot : roster.slots) {
        if (std::find(used.begin(), used.end(), slot.name) == used.end())
            continue;
        // Its first entry is the place to look.
        const Helper::XmlParser* place = &root;
        Helper::XmlParser::IteratorConst entry = root.begin("effect");
        while (++entry) {
            if (entry->findAttribute("name") == slot.name) {
                place = entry.operator->();
                break;
            }
        }
        const std::string wanted = slot.pictureSizes.empty() ? "" : " (wanted: " + slot.pictureSizes + ")";
        bool complete = true;
        for (const char* picture : slot.pictures) {
            if (archive->exists(picture))
                continue;
            report.add(place->getOffset(), true,
                       "effect " + quoted(slot.name) + " needs the picture " + quoted(picture) + ", which is missing" +
                           wanted);
            complete = false;
        }
        if (!complete)
            continue;
        std::string message;
        try {
            slot.make(stage.getContext());
            continue;
        } catch (const Helper::Exception& e) {
            message = e.what();
        } catch (const char* plain) {
            // The picture decoders throw plain text on allocation failures.
            message = plain;
        }
        std::string said = "effect " + quoted(slot.name);
        said += " can not start: ";
        said += message;
        said += wanted;
        report.add(place->getOffset(), true, said);
    }
}
