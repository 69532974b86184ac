/*
 * Checks a timeline script against an effect roster and turns each problem into a diagnostic with
 * a line and column. check parses the whole text first, and a parse failure or a root other than
 * <script> ends the run with that single error. Otherwise it walks each <effect> and then each
 * <trigger> inside it, while a Report maps each element's byte offset to a line and column as it
 * appends. The effect's roster slot, when one is found, decides which trigger words, values and
 * pictures are accepted. The picture and song-length checks run only when setPictureLookup and
 * setSongLength have supplied them.
 */
#include "tools/script/ScriptChecker.h"

#include <regex>
#include <set>

#include "support/Exception.h"
#include "support/TextNumber.h"
#include "support/XmlParser.h"

namespace {

// Seconds as an author wrote them, without trailing zeros.
std::string seconds(double value)
{
    // %g keeps six significant digits and drops trailing zeros, so 2.50 prints as 2.5 and 1234567
    // prints as 1.23457e+06.
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string quoted(const std::string& text) { return "'" + text + "'"; }

class Report {
public:
    // Holds references only, so the text and the output vector must outlive the Report; check
    // keeps both alive for its whole run.
    Report(const Helper::Blob& text, std::vector<ScriptChecker::Diagnostic>& out) : blob(text), list(out) {}

    void add(int32_t offset, bool error, const std::string& text)
    {
        // The line and column are worked out afresh from the offset on each call, and entries are
        // appended in call order, which is the order check visits the elements.
        const Helper::XmlParser::Position place = Helper::XmlParser::position(blob, offset);
        list.push_back({place.line, place.column, error, text});
    }
    void error(const Helper::XmlParser& element, const std::string& text) { add(element.getOffset(), true, text); }
    void warning(const Helper::XmlParser& element, const std::string& text) { add(element.getOffset(), false, text); }

private:
    const Helper::Blob& blob;
    std::vector<ScriptChecker::Diagnostic>& list;
};

// Reports a present value that the player reads with atof or atoi but that is no such number.
bool checkNumber(Report& report, const Helper::XmlParser& element, const std::string& attribute, bool whole)
{
    const std::string value = element.findAttribute(attribute);
    // Missing and empty read as the defaults, as the player reads them.
    if (value.empty())
        return true;
    // Whole values go by atoi rules and others by atof rules, so "2.5" passes as a decimal but
    // fails as a whole number.
    if (whole ? ScriptChecker::isWhole(value) : ScriptChecker::isDecimal(value))
        return true;
    report.error(element, "\"" + attribute + "\" of <" + element.getName() + "> is " + quoted(value) + ", not " +
                              (whole ? "a whole number" : "a number"));
    return false;
}

// Joins a trigger's allowed choices with ", " for the warning text; for example, two choices a and
// b give "a, b".
std::string choiceList(const TriggerWord& word)
{
    std::string list;
    for (const char* choice : word.choices)
        list += (list.empty() ? "" : ", ") + std::string(choice);
    return list;
}

} // namespace

ScriptChecker::ScriptChecker(EffectRoster effectRoster) : roster(std::move(effectRoster)) {}

bool ScriptChecker::isDecimal(const std::string& text)
{
    // Accepts digits with an optional point ("3", "3.", "3.25") or a leading point (".5"), then an
    // optional exponent. regex_match must cover the whole string, so "3s" and "1..2" fail. The
    // regex is static, so it is built only once.
    static const std::regex number(R"(\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\s*)");
    return std::regex_match(text, number);
}

bool ScriptChecker::isWhole(const std::string& text)
{
    // Allows only a sign and digits, so "12" passes while "12.0" and "1e3" fail.
    static const std::regex number(R"(\s*[+-]?\d+\s*)");
    return std::regex_match(text, number);
}

std::string ScriptChecker::format(const std::string& file, const Diagnostic& diagnostic)
{
    return file + ":" + std::to_string(diagnostic.line) + ":" + std::to_string(diagnostic.column) + ": " +
           (diagnostic.error ? "error: " : "warning: ") + diagnostic.text;
}

bool ScriptChecker::hasErrors(const std::vector<Diagnostic>& diagnostics)
{
    for (const Diagnostic& diagnostic : diagnostics) {
        // Warnings alone never count, and an empty list gives false.
        if (diagnostic.error)
            return true;
    }
    return false;
}

std::vector<ScriptChecker::Diagnostic> ScriptChecker::check(const Helper::Blob& text) const
{
    std::vector<Diagnostic> diagnostics;
    Report report(text, diagnostics);
    Helper::XmlParser parser;
    try {
        parser.parseXml(text);
    } catch (const Helper::Exception&) {
        // Without a tree nothing else can be checked, so the parse failure is the only diagnostic;
        // its offset comes from the parser rather than from an element.
        report.add(parser.getFailureOffset(), true, parser.getFailure());
        return diagnostics;
    }
    if (parser.getName() != "script") {
        report.error(parser, "Root-tag must be <script>");
        return diagnostics;
    }
    // The player ignores a tempo it can not use, so this is only a warning.
    const std::string tempo = parser.findAttribute("tempo");
    // An empty tempo is accepted. "0", "-90" or "fast" each get the warning, while "120" passes.
    if (!tempo.empty() && !(isDecimal(tempo) && TextNumber::toDouble(tempo) > 0.0))
        report.warning(parser, "\"tempo\" of <script> is " + quoted(tempo) + ", not a positive number; ignored");

    // Missing pictures are told once, at the first entry that needs them.
    std::set<std::string> picturesTold;
    Helper::XmlParser::IteratorConst entry = parser.begin("effect");
    while (++entry) {
        const Helper::XmlParser& element = *entry.operator->();
        const std::string name = element.findAttribute("name");
        const EffectRoster::Slot* slot = roster.find(name);
        // An unknown name still lets the rest of the entry be checked; only the trigger-word
        // checks below are skipped, because there is no slot to compare against.
        if (!slot)
            report.error(element, "unknown effect " + quoted(name));

        // '&', not '&&': both values are reported.
        const bool numbers = checkNumber(report, element, "start", false) & checkNumber(report, element, "end", false);
        // These are read even when checkNumber failed, but every later use of start and end sits
        // behind the numbers flag.
        const double start = TextNumber::toDouble(element.findAttribute("start"));
        const double end = TextNumber::toDouble(element.findAttribute("end"));
        // For example, start 5 with end 5 is an error, because equal times make an empty interval.
        if (numbers && !(start < end))
            report.error(element, "start " + seconds(start) + " is not before end " + seconds(end) +
                                      ": the entry is never drawn");
        // Skipped while songLength is negative, which is the default and means unknown.
        if (numbers && songLength >= 0.0 && end > songLength)
            report.warning(element, "the entry ends at " + seconds(end) + " s, after the music's end at " +
                                        seconds(songLength) + " s");

        if (slot && hasPicture) {
            for (const char* picture : slot->pictures) {
                // picturesTold keeps each missing picture to one error for the whole script, given
                // at the first entry that needs it, even when several effects share that picture.
                if (!hasPicture(picture) && picturesTold.insert(picture).second)
                    report.error(element, "effect " + quoted(name) + " needs the picture " + quoted(picture) +
                                              ", which the folder lacks");
            }
        }

        Helper::XmlParser::IteratorConst trigger = element.begin("trigger");
        while (++trigger) {
            const Helper::XmlParser& call = *trigger.operator->();
            const std::string word = call.findAttribute("name");
            const TriggerWord* known = nullptr;
            if (slot) {
                // The loop does not stop at the first match, so when several trigger words accept
                // word, the last one wins.
                for (const TriggerWord& candidate : slot->triggers) {
                    if (candidate.is(word))
                        known = &candidate;
                }
                if (!known)
                    report.error(call, "effect " + quoted(name) + " does not understand the trigger " + quoted(word));
            }
            const std::string value = call.findAttribute("value");
            // An empty value fails isWhole here, unlike checkNumber, which lets an empty attribute
            // through.
            if (known && known->value == TriggerWord::NUMBER && !isWhole(value))
                report.error(call,
                             "the value of trigger " + quoted(word) + " is " + quoted(value) + ", not a whole number");
            // choice gives a negative index for a value that is not in the list; the player
            // ignores such a value, so this is only a warning.
            if (known && known->value == TriggerWord::CHOICE && known->choice(value) < 0)
                report.warning(call, "effect " + quoted(name) + " ignores the value " + quoted(value) + " of trigger " +
                                         quoted(word) + " (it knows " + choiceList(*known) + ")");
            // '&', not '&&': every value is reported.
            const bool timed = checkNumber(report, call, "start", false) & checkNumber(report, call, "repeat", true) &
                               checkNumber(report, call, "delay", false);
            // A trigger's start is relative to its entry: an entry from 10 to 20 with a trigger
            // start of 12 gives at = 22, which is past the end, so it is warned about.
            const double at = start + TextNumber::toDouble(call.findAttribute("start"));
            // This is checked only when every time involved reads as a number and the entry is not
            // empty, so one bad value does not bring a second, derived message.
            if (numbers && timed && start < end && at >= end)
                report.warning(call, "trigger " + quoted(word) + " at " + seconds(at) +
                                         " s comes after its entry's end at " + seconds(end) + " s and never fires");
        }
    }
    return diagnostics;
}
