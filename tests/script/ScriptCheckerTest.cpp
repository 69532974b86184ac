/*
 * Tests the script checker: each test feeds script text to `check`, renders the returned
 * diagnostics with `format` as "file:line:column: severity: message" lines, and compares them with
 * the exact lines expected. One checker is built per test or per case from the standard effect
 * roster. `setSongLength` must be called before `check` for past-the-music warnings to appear.
 * `setData` must be called before `check` for the pictures the named effects need to be looked up.
 * Further tests cover `refusal` (one string for a program that refuses a script), `nearest` (the
 * "did you mean" suggestion), and `isDecimal` and `isWhole` (which texts count as numbers).
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "effects/OffscreenStage.h"
#include "effects/ScriptChecker.h"
#include "support/Archive.h"
#include "support/Image32.h"
#include "support/ShowData.h"
#include "tests/common/ScratchArchive.h"
#include "timeline/Script.h"

namespace {

// Checks the text and returns each diagnostic formatted under the file name "s.kzml". The song
// length is passed to the checker even when it is the default -1.0; only the cases that expect
// warnings about the music's end pass a real length.
std::vector<std::string> diagnose(const std::string& text, double songLength = -1.0)
{
    ScriptChecker checker(EffectRoster::standard());
    checker.setSongLength(songLength);
    std::vector<std::string> lines;
    // The blob spans exactly the string's bytes, its size cast to int32_t, so a NUL or trailing
    // text is read as part of the script.
    for (const ScriptChecker::Diagnostic& d :
         checker.check(Helper::Blob(text.data(), static_cast<int32_t>(text.size()))))
        lines.push_back(ScriptChecker::format("s.kzml", d));
    return lines;
}

using Lines = std::vector<std::string>;

// An error about an attribute points at the attribute, where an editor's cursor should land.
TEST(ScriptChecker, BrokenScriptsGetExactDiagnosticsOnTheirLines)
{
    // One broken script per case: `why` is printed when the case fails, and `expected` is the
    // whole list of lines in the order the checker reports them.
    struct Case {
        const char* why;
        std::string text;
        Lines expected;
    };
    // Columns count from 1 on the line. In "  <effect name\"tunnel\"", column 11 is the 'n' of
    // "name", so the missing '=' is reported at the attribute. In "<effect name=\"Tunnel\"",
    // column 9 is the 'n' of "name", where the unknown effect is named.
    const Case cases[] = {
        {"missing '='",
         "<script>\n  <effect name\"tunnel\" start=\"0\" end=\"5\"/>\n</script>",
         {"s.kzml:2:11: error: expected '=' and a value after the attribute name"}},
        {"text between tags",
         "<script>\n<effect name=\"tunnel\" start=\"0\" end=\"5\"/>\noops\n</script>",
         {"s.kzml:3:1: error: expected a tag ('<') here: text between tags is not read"}},
        {"never closed: the element left open, not the end of the file",
         "<script>\n<effect name=\"tunnel\" start=\"0\" end=\"5\">\n</script>",
         {"s.kzml:2:1: error: <effect> is never closed: the file ends before its </effect>"}},
        {"wrong root", "\n<scripts></scripts>", {"s.kzml:2:1: error: the root element is <scripts>, not <script>"}},
        {"unknown effect",
         "<script>\n<effect name=\"background\" start=\"0\" end=\"9\"/>\n"
         "<effect name=\"Tunnel\" start=\"0\" end=\"5\"/>\n<effect name=\"wobble\" start=\"0\" end=\"5\"/>\n</script>",
         {"s.kzml:3:9: error: unknown effect 'Tunnel'; did you mean 'tunnel'?",
          "s.kzml:4:9: error: unknown effect 'wobble'"}},
        {"unknown trigger word, with the words the effect knows",
         "<script><effect name=\"tunnel\" start=\"0\" end=\"5\">\n  <trigger name=\"fade\" value=\"3\"/>\n"
         "  <trigger name=\"fad\" value=\"3\"/></effect></script>",
         {"s.kzml:3:12: error: effect 'tunnel' does not understand the trigger 'fad' (it knows 'fade')"}},
        {"a trigger for an effect that takes none",
         "<script><effect name=\"xor\" start=\"0\" end=\"5\"><trigger name=\"mode\"/></effect></script>",
         {"s.kzml:1:55: error: effect 'xor' does not understand the trigger 'mode' (it takes no triggers)"}},
        {"unknown elements and attributes, with the near name",
         "<script>\n<effect name=\"tunnel\" strat=\"12\" start=\"0\" end=\"20\">\n"
         "<triger name=\"fade\" value=\"3\"/>\n<trigger name=\"fade\" value=\"3\" colour=\"red\"/>\n"
         "<sparkle/></effect></script>",
         {"s.kzml:2:23: error: unknown attribute \"strat\" of <effect>; did you mean \"start\"?",
          "s.kzml:3:1: error: unknown element <triger> in <effect>; did you mean <trigger>?",
          "s.kzml:4:32: error: unknown attribute \"colour\" of <trigger>; it takes \"name\", \"value\", \"start\", "
          "\"repeat\" and \"delay\"",
          "s.kzml:5:1: error: unknown element <sparkle> in <effect>; it holds <trigger>, <attribute> and <note>"}},
        {"repeated attributes",
         "<script>\n<effect name=\"grid\" start=\"1\" end=\"5\" start=\"2\"/></script>",
         {"s.kzml:2:39: error: attribute \"start\" stands more than once in <effect>; only the last would count"}},
        {"missing name, start and end",
         "<script>\n<effect start=\"1\" end=\"5\"/>\n<effect name=\"grid\" end=\"5\"/>\n"
         "<effect name=\"grid\" start=\"1\" end=\"\"/></script>",
         {"s.kzml:2:1: error: <effect> has no \"name\": which effect draws?",
          "s.kzml:3:1: error: <effect> has no \"start\": the seconds of the music it starts at",
          "s.kzml:4:31: error: <effect> has an empty \"end\": the seconds of the music it ends at"}},
        {"a stray end tag and an element ended by a self-closing twin",
         "<script>\n<effect name=\"grid\" start=\"0\" end=\"5\"></trigger></effect>\n"
         "<effect name=\"grid\" start=\"5\" end=\"6\">\n<effect name=\"grid\" start=\"6\" end=\"7\"/></script>",
         {"s.kzml:2:39: error: </trigger> closes nothing: <effect> opened at 2:1 is the open element",
          "s.kzml:4:1: error: this <effect/> ends the <effect> opened at 3:1 and its own attributes are lost: close "
          "that one with '/>' or write </effect>"}},
        {"an entry left open before the next: the open one is named",
         "<script>\n<effect name=\"grid\" start=\"0\" end=\"5\">\n<effect name=\"grid\" start=\"5\" end=\"6\">"
         "</effect>\n<effect name=\"grid\" start=\"6\" end=\"7\"></effect>\n</effect></script>",
         {"s.kzml:2:1: error: <effect> is left open: the <effect> at 3:1 stands inside it; close it with </effect> "
          "(or '/>')"}},
        {"start not before end",
         "<script>\n<effect name=\"grid\" start=\"10\" end=\"10\"/>\n<effect name=\"grid\" start=\"3\" "
         "end=\"-1\"/></script>",
         {"s.kzml:2:1: error: start 10 is not before end 10: the entry is never drawn",
          "s.kzml:3:1: error: start 3 is not before end -1: the entry is never drawn"}},
        {"times that are not numbers",
         "<script>\n<effect name=\"grid\" start=\"1,5\" end=\"5s\"/></script>",
         {"s.kzml:2:21: error: \"start\" of <effect> is '1,5', not a number",
          "s.kzml:2:33: error: \"end\" of <effect> is '5s', not a number"}},
        {"times that never come",
         "<script>\n<effect name=\"grid\" start=\"0\" end=\"1e999\"/>\n<effect name=\"grid\" start=\"nan\" "
         "end=\"3e6\"/>\n<effect name=\"tunnel\" start=\"0\" end=\"9\"><trigger name=\"fade\" value=\"1\" "
         "repeat=\"2\" delay=\"-1e300\"/></effect></script>",
         {"s.kzml:2:31: error: \"end\" of <effect> is '1e999', beyond the 2147483 seconds it may reach",
          "s.kzml:3:21: error: \"start\" of <effect> is 'nan', not a number",
          "s.kzml:3:33: error: \"end\" of <effect> is '3e6', beyond the 2147483 seconds it may reach",
          "s.kzml:4:83: error: \"delay\" of <trigger> is '-1e300', beyond the 2147483 seconds it may reach"}},
        {"trigger numbers",
         "<script><effect name=\"tunnel\" start=\"0\" end=\"9\">\n<trigger name=\"fade\" value=\"dark\"/>\n"
         "<trigger name=\"fade\" value=\" -1 \" start=\"x\" repeat=\"2.5\" delay=\"1e-1\"/></effect></script>",
         {"s.kzml:2:22: error: the value of trigger 'fade' is 'dark', not a whole number",
          "s.kzml:3:35: error: \"start\" of <trigger> is 'x', not a number",
          "s.kzml:3:45: error: \"repeat\" of <trigger> is '2.5', not a whole number"}},
        {"past the music and after the entry (warnings)",
         "<script>\n<effect name=\"credz\" start=\"50\" end=\"70\">\n<trigger name=\"picadd\" start=\"19.9\"/>\n"
         "<trigger name=\"picadd\" start=\"20\"/>\n</effect>\n<effect name=\"credz\" start=\"70\" "
         "end=\"70.5\"/></script>",
         {"s.kzml:2:33: warning: the entry ends at 70 s, after the music's end at 60 s",
          "s.kzml:4:1: warning: trigger 'picadd' at 70 s comes after its entry's end at 70 s and never fires",
          "s.kzml:6:33: warning: the entry ends at 70.5 s, after the music's end at 60 s"}},
        {"overlapping entries of one effect (warning naming both lines); touching ones are fine",
         "<script>\n<effect name=\"grid\" start=\"0\" end=\"10\"/>\n<effect name=\"grid\" start=\"10\" end=\"12\"/>\n"
         "<effect name=\"tunnel\" start=\"0\" end=\"12\"/>\n<effect name=\"grid\" start=\"4\" end=\"6\"/></script>",
         {"s.kzml:5:1: warning: the 'grid' entry 4-6 s overlaps the one at line 2 (0-10 s): the later paints over "
          "the earlier"}},
        {"a choice the effect ignores (warning)",
         "<script><effect name=\"background\" start=\"0\" end=\"5\">\n<trigger name=\"color\" value=\"white\"/>"
         "<trigger name=\"color\" value=\"red\"/></effect></script>",
         {"s.kzml:2:60: warning: effect 'background' ignores the value 'red' of trigger 'color' (it knows white, "
          "black, star)"}},
        {"a bad tempo",
         "<script tempo=\"fast\"></script>",
         {"s.kzml:1:9: warning: \"tempo\" of <script> is 'fast', not a positive number; ignored"}},
    };
    // A song length of 60 is what makes the credz entries ending at 70 and 70.5 draw "after the
    // music's end" warnings; other cases end before 60 and so get none.
    for (const Case& c : cases)
        EXPECT_EQ(diagnose(c.text, 60.0), c.expected) << c.why;
}

// The system's own message stays in front of the place when a program refuses the script.
TEST(ScriptChecker, RefusalKeepsTheSystemsMessageAndAddsThePlace)
{
    // The checker is const here, so `check` works on a const checker and keeps no state between
    // the calls below.
    const ScriptChecker checker(EffectRoster::standard());
    const auto refusal = [&](const std::string& text) {
        return ScriptChecker::refusal("script.kzml",
                                      checker.check(Helper::Blob(text.data(), static_cast<int32_t>(text.size()))));
    };
    // The parser's own text ("Helper::XmlParser::parseXml; …") stays in front and the located
    // diagnostic follows it. A caller that shows only the refusal still sees both.
    EXPECT_EQ(refusal("<script>\n<effect name=\"grid\" start=\"0\" end=\"5\">"),
              "Helper::XmlParser::parseXml; Error when parsing xml-file! script.kzml:2:1: error: <effect> is never "
              "closed: the file ends before its </effect>");
    EXPECT_EQ(refusal("<scripts></scripts>"),
              "Root-tag must be <script> script.kzml:1:1: error: the root element is <scripts>, not <script>");
    // The script has two faults: the missing "end", reported at the element (2:1), and the unknown
    // 'gird', reported at its name (2:9). Only the first by place is written out; the other
    // becomes "(1 more: …)" with the command that lists it.
    EXPECT_EQ(refusal("<script>\n<effect name=\"gird\" start=\"0\"/></script>"),
              "script.kzml:2:1: error: <effect> has no \"end\": the seconds of the music it ends at (1 more: "
              "quillmarsh-script check)");
    // No diagnostics give an empty refusal, which is how a caller tells an accepted script.
    EXPECT_EQ(refusal("<script></script>"), "");
}

// A number as long as a value can be, in every attribute read as one: each gets a verdict (a
// recursive matcher once overflowed the stack past 25,000 characters), and the message quotes
// the value's start and its size rather than all of it.
TEST(ScriptChecker, LongNumbersInEveryNumericAttributeGetAVerdict)
{
    const std::string TEMPLATE = "<script><effect name=\"grid\" start=\"S\" end=\"E\">\n<trigger name=\"color\" "
                                 "value=\"V\" start=\"T\" repeat=\"R\" delay=\"D\"/></effect></script>";
    const std::string ones = std::string(100000, '1');
    const std::string zeros = std::string(100000, '0');
    const std::string spaces = std::string(100000, ' ');
    // A long value is shown as its first 40 characters, "...", and its length in bytes, so one
    // diagnostic never carries 100000 characters.
    const std::string shownOnes = "'" + ones.substr(0, 40) + "...' (100000 bytes)";
    const std::string shownSpaces = "'" + spaces.substr(0, 40) + "...' (100000 bytes)";
    struct Case {
        char slot;
        std::string value;
        Lines expected;
    };
    const Case cases[] = {
        {'S',
         ones,
         {"s.kzml:1:29: error: \"start\" of <effect> is " + shownOnes + ", beyond the 2147483 seconds it may reach"}},
        {'S', zeros, {}},
        {'S', spaces, {"s.kzml:1:29: error: \"start\" of <effect> is " + shownSpaces + ", not a number"}},
        {'E',
         ones,
         {"s.kzml:1:39: error: \"end\" of <effect> is " + shownOnes + ", beyond the 2147483 seconds it may reach"}},
        {'E', zeros, {"s.kzml:1:9: error: start 0 is not before end 0: the entry is never drawn"}},
        {'T',
         ones,
         {"s.kzml:2:35: error: \"start\" of <trigger> is " + shownOnes + ", beyond the 2147483 seconds it may reach"}},
        {'T', spaces, {"s.kzml:2:35: error: \"start\" of <trigger> is " + shownSpaces + ", not a number"}},
        {'R',
         ones,
         {"s.kzml:2:45: error: \"repeat\" of <trigger> is " + shownOnes + ", beyond the 2147483647 it may reach"}},
        {'R', zeros, {}},
        {'R', spaces, {"s.kzml:2:45: error: \"repeat\" of <trigger> is " + shownSpaces + ", not a whole number"}},
        {'D', zeros, {}},
        {'D', spaces, {"s.kzml:2:56: error: \"delay\" of <trigger> is " + shownSpaces + ", not a number"}},
        // The colour is read with atoi, which holds a long number at its limit.
        {'V', ones, {}},
        {'V', spaces, {"s.kzml:2:23: error: the value of trigger 'color' is " + shownSpaces + ", not a whole number"}},
        // As long as a script may be.
        {'R',
         std::string(Script::MAX_BYTES - 200, '9'),
         {"s.kzml:2:45: error: \"repeat\" of <trigger> is '" + std::string(40, '9') + "...' (" +
          std::to_string(Script::MAX_BYTES - 200) + " bytes), beyond the 2147483647 it may reach"}},
    };
    // Usual values that raise nothing by themselves: start 0 before end 5, colour 255, trigger
    // start 1 inside the entry. The one slot under test differs from these.
    const std::map<char, std::string> usual = {{'S', "0"}, {'E', "5"}, {'V', "255"},
                                               {'T', "1"}, {'R', "2"}, {'D', "0.5"}};
    for (const Case& c : cases) {
        std::string text = TEMPLATE;
        for (const auto& [slot, value] : usual) {
            // The search looks for the quoted letter, and the replacement overwrites only the
            // letter (at + 1, length 1). Values already put in are digits or spaces with no quote,
            // so a later search can not land inside them.
            const size_t at = text.find(std::string("\"") + slot + "\"");
            text.replace(at + 1, 1, slot == c.slot ? c.value : value);
        }
        // The failure message names the slot, the value's length and its first character rather
        // than printing the value itself.
        EXPECT_EQ(diagnose(text), c.expected) << c.slot << " " << c.value.size() << " x '" << c.value[0] << "'";
    }
}

// A file full of faults makes a bounded list: stray end tags of one element are one message
// with their count, and past MAX_LISTED the rest are counted, not listed, and the refusal
// still counts them all.
TEST(ScriptChecker, FloodsOfFaultsMakeABoundedList)
{
    const ScriptChecker checker(EffectRoster::standard());
    const auto check = [&](const std::string& text) {
        return checker.check(Helper::Blob(text.data(), static_cast<int32_t>(text.size())));
    };

    // 500000 stray end tags of one element must come back as a single diagnostic at the first one
    // (2:1), carrying the count of the other 499999.
    std::string stray = "<script>\n";
    for (int i = 0; i < 500000; ++i)
        stray += "</x>";
    const std::vector<ScriptChecker::Diagnostic> strays = check(stray + "</script>");
    ASSERT_EQ(strays.size(), 1u);
    EXPECT_EQ(ScriptChecker::format("s.kzml", strays[0]),
              "s.kzml:2:1: error: </x> closes nothing: <script> opened at 1:1 is the open element (and 499999 more "
              "end tags in it close nothing)");

    // Each entry's trigger: a value that is no number (error) and a time after the entry's end
    // (warning), on a line of its own: line 3 + 2k for entry k.
    const size_t entries = 3 * ScriptChecker::MAX_LISTED;
    // Entry k starts at k and ends at k + 1, and its trigger starts at 2. So entry 0 (ending at 1)
    // gets the "never fires" warning, and every entry gets the error for the value "red".
    std::string text = "<script>\n";
    for (size_t k = 0; k < entries; ++k)
        text += "<effect name=\"grid\" start=\"" + std::to_string(k) + "\" end=\"" + std::to_string(k + 1) +
                "\">\n<trigger name=\"color\" value=\"red\" start=\"2\"/></effect>\n";
    const std::vector<ScriptChecker::Diagnostic> flood = check(text + "</script>");
    // Two diagnostics per entry, so the MAX_LISTED slots hold entries 0 to MAX_LISTED/2 - 1. Two
    // summary lines follow: one counting the remaining errors and one counting the remaining
    // warnings.
    ASSERT_EQ(flood.size(), ScriptChecker::MAX_LISTED + 2);
    // In the order of their places: the trigger's warning at its element, then the error at its value.
    EXPECT_EQ(ScriptChecker::format("s.kzml", flood[0]),
              "s.kzml:3:1: warning: trigger 'color' at 2 s comes after its entry's end at 1 s and never fires");
    // The last listed diagnostic is the error of entry MAX_LISTED/2 - 1, whose trigger line is 3 +
    // 2k = 3 + MAX_LISTED - 2, at column 23 where its value starts.
    EXPECT_EQ(ScriptChecker::format("s.kzml", flood[ScriptChecker::MAX_LISTED - 1]),
              "s.kzml:" + std::to_string(3 + ScriptChecker::MAX_LISTED - 2) +
                  ":23: error: the value of trigger 'color' is 'red', not a whole number");
    const std::string firstLeft = "s.kzml:" + std::to_string(3 + ScriptChecker::MAX_LISTED) + ":1: ";
    // Entries from MAX_LISTED/2 on are not listed, so each summary counts entries - MAX_LISTED/2
    // of its kind.
    const std::string left = std::to_string(entries - ScriptChecker::MAX_LISTED / 2);
    EXPECT_EQ(ScriptChecker::format("s.kzml", flood[ScriptChecker::MAX_LISTED]),
              firstLeft + "error: " + left + " more errors from here on are not listed");
    EXPECT_EQ(ScriptChecker::format("s.kzml", flood[ScriptChecker::MAX_LISTED + 1]),
              firstLeft + "warning: " + left + " more warnings from here on are not listed");
    const std::string refusal = ScriptChecker::refusal("s.kzml", flood);
    // The count in the refusal is entries - 1: the one error per entry less the one written out.
    // It is reckoned from the whole script, not from the MAX_LISTED kept in the list.
    EXPECT_NE(refusal.find("(" + std::to_string(entries - 1) + " more: quillmarsh-script check)"), std::string::npos)
        << refusal;
}

// A suggestion comes only for a swapped pair ("strat", "nmae", "ned") or a dropped letter
// ("stat"). A different word, a one-letter name and a 100000-character name all give "", and the
// last must also return without running out of stack.
TEST(ScriptChecker, NearestNameIsASlipOfTheKeysOnly)
{
    const std::vector<std::string> known = {"name", "start", "end"};
    EXPECT_EQ(ScriptChecker::nearest("strat", known), "start");
    EXPECT_EQ(ScriptChecker::nearest("stat", known), "start");
    EXPECT_EQ(ScriptChecker::nearest("nmae", known), "name");
    EXPECT_EQ(ScriptChecker::nearest("ned", known), "end");
    EXPECT_EQ(ScriptChecker::nearest("colour", known), "");
    EXPECT_EQ(ScriptChecker::nearest("x", known), "");
    EXPECT_EQ(ScriptChecker::nearest(std::string(100000, 's'), known), "");
}

// The byte order mark, XML declaration, comments and the single-quoted tempo must all pass. So
// must unquoted values such as start=.5 and end=9., the entities, the commented-out trigger and
// the bytes after </script>.
TEST(ScriptChecker, WhatThePlayerAcceptsChecksClean)
{
    // Every kind of element and attribute, what editors write, and the parser's liberties
    // (unquoted values, entities, comments).
    const std::string text =
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- the show -->\n"
        "<script tempo='128'>\n<note text=\"intro &amp; all\"/>\n"
        "<effect name=\"the end\" start=\"0\" end=\"1e1\"><trigger name=\"stop\"/></effect>\n"
        "<effect name=credz start=.5 end=9.><trigger name=mode value=3 repeat=2/><note text=x/>"
        "<attribute name=\"x\" value=\"y\"/></effect>\n"
        "<effect name=\"munscroll\" start=\"0\" end=\"9\"><trigger name=\"mun\" value=\"out\"/>"
        "<!-- <trigger name=\"off\"/> -->"
        "<trigger name=\"scroll\" value=\"stop\" start=\"-1\" repeat=\"3\" delay=\"0.5\"/></effect>\n"
        "<effect name=\"endscroll\" start=\"0\" end=\"9\"><trigger name=\"text\" value=\"anything &amp; at all\"/>"
        "</effect>\n"
        "</script> trailing bytes are never read <<<";
    // With a song length of 10, end="1e1" reaches the music's end exactly and raises no warning,
    // since only ending after it does.
    EXPECT_EQ(diagnose(text, 10.0), Lines{});
}

// A decimal may have a sign, a fraction, an exponent and surrounding spaces. A whole number is the
// integer subset of that. Both reject suffixes, hex, "inf", a lone sign, two dots and inner
// spaces.
TEST(ScriptChecker, NumbersAreWholeTextsOnly)
{
    struct Case {
        const char* text;
        bool decimal;
        bool whole;
    };
    const Case cases[] = {
        {"12", true, true},    {" -3 ", true, true},    {"+4.5", true, false}, {".5", true, false},
        {"1e3", true, false},  {"5s", false, false},    {"", false, false},    {"0x10", false, false},
        {"inf", false, false}, {"1.2.3", false, false}, {"-", false, false},   {"1 2", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScriptChecker::isDecimal(c.text), c.decimal) << c.text;
        EXPECT_EQ(ScriptChecker::isWhole(c.text), c.whole) << c.text;
    }
}

// Only the effects the script names need pictures, and every one they lack or can not use is
// named in the same run, on the effect's first entry, with the sizes wanted.
TEST(ScriptChecker, EveryPictureTheNamedEffectsLackIsAnErrorInOneRun)
{
    // Lines are matched by parts rather than whole, since the message about a picture too small
    // holds text the case does not pin down between "can not start: " and the file name.
    struct Case {
        const char* why;
        std::string script;
        bool smallTile; // credits/man64x64.tga is written, 10 x 10
        // Each line must contain these, in this order.
        std::vector<std::vector<std::string>> expected;
    };
    // The first entry is 'grid', which needs no pictures; the cases add effects that do.
    const std::string effect = "<script>\n<effect name=\"grid\" start=\"0\" end=\"5\"/>\n";
    const Case cases[] = {
        {"picture-free effects need nothing", effect + "</script>", false, {}},
        {"both pictures of one effect",
         effect + "<effect name=\"thx\" start=\"1\" end=\"5\"/>\n</script>",
         false,
         {{"s.kzml:3:1: error: effect 'thx' needs the picture 'thx/thx.png', which is missing"},
          {"s.kzml:3:1: error: effect 'thx' needs the picture 'thx/thx_listen.png', which is missing"}}},
        {"a picture too small and two missing, each effect at its first entry",
         effect + "<effect name=\"credits\" start=\"1\" end=\"2\"/>\n<effect name=\"thx\" start=\"2\" end=\"3\"/>\n"
                  "<effect name=\"credits\" start=\"3\" end=\"4\"/>\n</script>",
         true,
         {{"s.kzml:3:1: error: effect 'credits' can not start: ", "credits/man64x64.tga", "(wanted: at least 64x64)"},
          {"s.kzml:4:1: error: effect 'thx' needs the picture 'thx/thx.png'"},
          {"s.kzml:4:1: error: effect 'thx' needs the picture 'thx/thx_listen.png'"}}},
    };
    for (const Case& c : cases) {
        // A fresh, empty archive per case, so the small tile written for one case does not reach
        // the next.
        ScratchArchive archive;
        if (c.smallTile)
            archive.addTga("credits/man64x64.tga", Helper::Image32(10, 10));
        ScriptChecker checker(EffectRoster::standard());
        // Without `setData`, the checker has no archive to look pictures up in; with this empty
        // archive every picture the named effects need is missing.
        checker.setData(&archive.get());
        Lines lines;
        for (const ScriptChecker::Diagnostic& d :
             checker.check(Helper::Blob(c.script.data(), static_cast<int32_t>(c.script.size()))))
            lines.push_back(ScriptChecker::format("s.kzml", d));
        // The count is asserted first so that the loop below never indexes past the lines found.
        ASSERT_EQ(lines.size(), c.expected.size()) << c.why << "\n" << ::testing::PrintToString(lines);
        for (size_t n = 0; n < lines.size(); ++n) {
            size_t from = 0;
            for (const std::string& part : c.expected[n]) {
                // Each part is searched from where the previous one ended, so the parts must
                // appear in order. After a miss, `from` stays put so the remaining parts are still
                // checked.
                const size_t at = lines[n].find(part, from);
                EXPECT_NE(at, std::string::npos) << c.why << ": '" << part << "' in " << lines[n];
                from = at == std::string::npos ? from : at + part.size();
            }
        }
    }
}

// The demo's own script, with the generated pictures and music beside it: the pictures are
// built as the player builds them.
TEST(ScriptChecker, TheShippedScriptChecksClean)
{
    // The pictures and music come from the build's data folder, next to where the player reads
    // them, not from the source tree.
    const std::filesystem::path data = std::filesystem::path(QUILL_BINARY_DIR) / "data";
    ASSERT_TRUE(std::filesystem::exists(data / "quillmarsh.mp3")) << "build the demo_data target first";
    // The script is read from the source tree in binary so that its bytes reach the checker
    // unchanged.
    std::ifstream in(std::filesystem::path(QUILL_SOURCE_DIR) / "data-src" / "script.kzml", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(text.empty());
    // The show data is opened over the whole folder, so the picture checks find the generated
    // pictures.
    const std::unique_ptr<Helper::Archive> archive = Helper::ShowData::open(data);
    ScriptChecker checker(EffectRoster::standard());
    checker.setData(archive.get());
    std::vector<std::string> lines;
    for (const ScriptChecker::Diagnostic& d :
         checker.check(Helper::Blob(text.data(), static_cast<int32_t>(text.size()))))
        lines.push_back(ScriptChecker::format("script.kzml", d));
    EXPECT_EQ(lines, Lines{});
}

} // namespace
