#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "effects/ScriptChecker.h"

namespace {

std::vector<std::string> diagnose(const std::string& text, double songLength = -1.0,
                                  const std::set<std::string>& missing = {})
{
    ScriptChecker checker(EffectRoster::standard());
    checker.setSongLength(songLength);
    checker.setPictureLookup([missing](const std::string& name) { return !missing.contains(name); });
    std::vector<std::string> lines;
    for (const ScriptChecker::Diagnostic& d :
         checker.check(Helper::Blob(text.data(), static_cast<int32_t>(text.size()))))
        lines.push_back(ScriptChecker::format("s.kzml", d));
    return lines;
}

using Lines = std::vector<std::string>;

TEST(ScriptChecker, BrokenScriptsGetExactDiagnosticsOnTheirLines)
{
    struct Case {
        const char* why;
        std::string text;
        Lines expected;
    };
    const Case cases[] = {
        {"missing '='",
         "<script>\n  <effect name\"tunnel\" start=\"0\" end=\"5\"/>\n</script>",
         {"s.kzml:2:11: error: XmlTag::parseAttribute; '=' expected!"}},
        {"text between tags",
         "<script>\n<effect name=\"tunnel\" end=\"5\"/>\noops\n</script>",
         {"s.kzml:3:1: error: XmlTag::parse; Could not find '<'"}},
        {"never closed",
         "<script>\n<effect name=\"tunnel\" end=\"5\">\n</script>",
         {"s.kzml:3:10: error: XmlTag::parseWhiteSpace; EOF"}},
        {"wrong root", "\n<scripts></scripts>", {"s.kzml:2:1: error: Root-tag must be <script>"}},
        {"unknown effect",
         "<script>\n<effect name=\"background\" end=\"9\"/>\n<effect name=\"Tunnel\" end=\"5\"/>\n</script>",
         {"s.kzml:3:1: error: unknown effect 'Tunnel'"}},
        {"unknown trigger word",
         "<script><effect name=\"tunnel\" end=\"5\">\n  <trigger name=\"fade\" value=\"3\"/>\n"
         "  <trigger name=\"fad\" value=\"3\"/></effect></script>",
         {"s.kzml:3:3: error: effect 'tunnel' does not understand the trigger 'fad'"}},
        {"a trigger for an effect that takes none",
         "<script><effect name=\"xor\" end=\"5\"><trigger name=\"mode\"/></effect></script>",
         {"s.kzml:1:36: error: effect 'xor' does not understand the trigger 'mode'"}},
        {"start not before end",
         "<script>\n<effect name=\"grid\" start=\"10\" end=\"10\"/>\n<effect name=\"grid\" start=\"3\"/></script>",
         {"s.kzml:2:1: error: start 10 is not before end 10: the entry is never drawn",
          "s.kzml:3:1: error: start 3 is not before end 0: the entry is never drawn"}},
        {"times that are not numbers",
         "<script>\n<effect name=\"grid\" start=\"1,5\" end=\"5s\"/></script>",
         {"s.kzml:2:1: error: \"start\" of <effect> is '1,5', not a number",
          "s.kzml:2:1: error: \"end\" of <effect> is '5s', not a number"}},
        {"trigger numbers",
         "<script><effect name=\"tunnel\" end=\"9\">\n<trigger name=\"fade\" value=\"dark\"/>\n"
         "<trigger name=\"fade\" value=\" -1 \" start=\"x\" repeat=\"2.5\" delay=\"1e-1\"/></effect></script>",
         {"s.kzml:2:1: error: the value of trigger 'fade' is 'dark', not a whole number",
          "s.kzml:3:1: error: \"start\" of <trigger> is 'x', not a number",
          "s.kzml:3:1: error: \"repeat\" of <trigger> is '2.5', not a whole number"}},
        {"missing pictures, told once at the first entry",
         "<script>\n<effect name=\"thx\" end=\"5\"/>\n<effect name=\"thx\" start=\"6\" end=\"9\"/></script>",
         {"s.kzml:2:1: error: effect 'thx' needs the picture 'thx/thx_listen.png', which the folder lacks"}},
        {"past the music and after the entry (warnings)",
         "<script>\n<effect name=\"credz\" start=\"50\" end=\"70\">\n<trigger name=\"picadd\" start=\"19.9\"/>\n"
         "<trigger name=\"picadd\" start=\"20\"/>\n</effect>\n<effect name=\"credz\" start=\"60\" "
         "end=\"60.5\"/></script>",
         {"s.kzml:2:1: warning: the entry ends at 70 s, after the music's end at 60 s",
          "s.kzml:4:1: warning: trigger 'picadd' at 70 s comes after its entry's end at 70 s and never fires",
          "s.kzml:6:1: warning: the entry ends at 60.5 s, after the music's end at 60 s"}},
        {"a choice the effect ignores (warning)",
         "<script><effect name=\"background\" end=\"5\">\n<trigger name=\"color\" value=\"white\"/>"
         "<trigger name=\"color\" value=\"red\"/></effect></script>",
         {"s.kzml:2:38: warning: effect 'background' ignores the value 'red' of trigger 'color' (it knows white, "
          "black, "
          "star)"}},
        {"a bad tempo",
         "<script tempo=\"fast\"></script>",
         {"s.kzml:1:1: warning: \"tempo\" of <script> is 'fast', not a positive number; ignored"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(diagnose(c.text, 60.0, {"thx/thx_listen.png"}), c.expected) << c.why;
}

TEST(ScriptChecker, WhatThePlayerAcceptsChecksClean)
{
    // Every effect with each of its trigger words, values of the right kind, comments-free XML
    // with the parser's liberties (unquoted values, other elements and attributes ignored).
    const std::string text =
        "<script tempo=\"128\">\n"
        "<effect name=\"the end\" start=\"0\" end=\"1e1\"><trigger name=\"stop\"/></effect>\n"
        "<effect name=credz start=.5 end=9.><trigger name=mode value=3 repeat=2/><note/></effect>\n"
        "<effect name=\"munscroll\" end=\"9\" colour=\"any\"><trigger name=\"mun\" value=\"out\"/>"
        "<trigger name=\"scroll\" value=\"stop\" start=\"-1\"/></effect>\n"
        "<effect name=\"endscroll\" end=\"9\"><trigger name=\"text\" value=\"anything &amp; at all\"/>"
        "</effect><attribute name=\"x\" value=\"y\"/>\n"
        "</script> trailing bytes are never read <<<";
    EXPECT_EQ(diagnose(text, 10.0), Lines{});
}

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

// The demo's own script, with the generated pictures and music beside it.
TEST(ScriptChecker, TheShippedScriptChecksClean)
{
    const std::filesystem::path data = std::filesystem::path(QUILL_BINARY_DIR) / "data";
    ASSERT_TRUE(std::filesystem::exists(data / "quillmarsh.mp3")) << "build the demo_data target first";
    std::ifstream in(std::filesystem::path(QUILL_SOURCE_DIR) / "data-src" / "script.kzml", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(text.empty());
    ScriptChecker checker(EffectRoster::standard());
    checker.setPictureLookup([&](const std::string& name) { return std::filesystem::is_regular_file(data / name); });
    std::vector<std::string> lines;
    for (const ScriptChecker::Diagnostic& d :
         checker.check(Helper::Blob(text.data(), static_cast<int32_t>(text.size()))))
        lines.push_back(ScriptChecker::format("script.kzml", d));
    EXPECT_EQ(lines, Lines{});
}

} // namespace
