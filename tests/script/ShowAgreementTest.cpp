// One truth about a show: the same broken shows are fed to "quillmarsh-script check", to the
// player (headless) and to the exporter, and the three must agree: check finds errors exactly
// when the player refuses to start (42) and the export fails, and they name the same place.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "support/Image32.h"
#include "support/PngWriter.h"
#include "tests/app/Process.h"
#include "tests/script/ShowFolder.h"

namespace {

const std::string DIST = std::string(QUILL_BINARY_DIR) + "/dist/";

struct Outcome {
    int code;
    std::string err;
};

Outcome runIn(const ScratchFolder& folder, const std::string& program, const std::vector<std::string>& arguments,
              const std::string& name)
{
    const std::string err = folder / (name + ".err");
    Process child(DIST + program, arguments, folder.path(),
                  {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "QUILL_LOG"}, err);
    const int code = child.wait(240);
    return {code, Process::readFile(err)};
}

std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The first "script.kzml:LINE:COLUMN" of an error in text; empty when there is none.
std::string firstPlace(const std::string& text)
{
    static const std::regex place(R"(script\.kzml:(\d+):(\d+): error)");
    std::smatch found;
    return std::regex_search(text, found, place) ? found[1].str() + ":" + found[2].str() : std::string();
}

struct Case {
    const char* why;
    // Changes the show in its folder; the shipped script is there to start with.
    std::function<void(ShowFolder&, std::string& script)> damage;
    // Whether the show is refused, and the place (or the file name) every refusal names.
    bool refused;
    std::string names;
};

// Replaces the first `from` in script by `to`; the test fails when it is not there.
void replace(std::string& script, const std::string& from, const std::string& to)
{
    const size_t at = script.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    script.replace(at, from.size(), to);
}

const std::string FIRST = R"(<effect name="amiga1" start="0" end="8">)";

std::vector<Case> cases()
{
    return {
        {"the shipped show", [](ShowFolder&, std::string&) {}, false, ""},
        {"an element left open",
         [](ShowFolder&, std::string& s) {
             // The first entry's end tag goes.
             const size_t end = s.find("  </effect>\n", s.find(FIRST));
             ASSERT_NE(end, std::string::npos);
             s.erase(end, std::string("  </effect>\n").size());
         },
         true, "5:3"},
        {"an unknown element",
         [](ShowFolder&, std::string& s) { replace(s, "<trigger name=\"mode\"", "<triger name=\"mode\""); }, true,
         "6:5"},
        {"an unknown attribute",
         [](ShowFolder&, std::string& s) {
             replace(s, FIRST, R"(<effect name="amiga1" strat="0" start="0" end="8">)");
         },
         true, "5:25"},
        {"a repeated attribute",
         [](ShowFolder&, std::string& s) { replace(s, FIRST, R"(<effect name="amiga1" start="0" end="8" end="9">)"); },
         true, "5:43"},
        {"a missing start", [](ShowFolder&, std::string& s) { replace(s, FIRST, R"(<effect name="amiga1" end="8">)"); },
         true, "5:3"},
        {"an unknown effect",
         [](ShowFolder&, std::string& s) { replace(s, FIRST, R"(<effect name="flars" start="0" end="8">)"); }, true,
         "5:11"},
        {"a trigger word the effect does not know",
         [](ShowFolder&, std::string& s) { replace(s, "<trigger name=\"mode\"", "<trigger name=\"mood\""); }, true,
         "6:14"},
        {"a value that is not a number",
         [](ShowFolder&, std::string& s) { replace(s, "value=\"16040274\"", "value=\"ninety\""); }, true, "9:27"},
        {"an end that never comes",
         [](ShowFolder&, std::string& s) { replace(s, FIRST, R"(<effect name="amiga1" start="0" end="1e999">)"); },
         true, "5:35"},
        {"an empty interval",
         [](ShowFolder&, std::string& s) { replace(s, FIRST, R"(<effect name="amiga1" start="8" end="8">)"); }, true,
         "5:3"},
        {"a wrong root",
         [](ShowFolder&, std::string& s) { replace(s, "<script tempo=\"120\">", "<show tempo=\"120\">"); }, true,
         "1:1"},
        {"a picture of the wrong size",
         [](ShowFolder& show, std::string&) {
             Helper::Image32 small(100, 40);
             const Helper::Blob png = Helper::writePng(small, false);
             show.write("amiga1/amiga1.png",
                        std::string(reinterpret_cast<const char*>(png.getBytes()), static_cast<size_t>(png.getSize())));
         },
         true, "amiga1/amiga1.png"},
        {"a deleted picture",
         [](ShowFolder& show, std::string&) { std::filesystem::remove(show / "blaster/blaster.png"); }, true,
         "blaster/blaster.png"},
        {"overlapping entries only warn",
         [](ShowFolder&, std::string& s) {
             replace(s, FIRST, R"(<effect name="amiga1" start="0" end="8"/><effect name="amiga1" start="4" end="6">)");
         },
         false, ""},
        {"an editor's declaration, comment and entities",
         [](ShowFolder&, std::string& s) {
             s = "\xEF\xBB\xBF<?xml version=\"1.0\"?><!-- edited -->" + s;
             replace(s, "<script tempo=\"120\">", "<script tempo='120'><note text=\"&amp; more\"/>");
         },
         false, ""},
    };
}

TEST(ShowAgreement, CheckPlayerAndExporterTakeAndRefuseTheSameShows)
{
    ASSERT_TRUE(std::filesystem::exists(ShowFolder::shippedScript())) << "build the demo_data target first";
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.why);
        ShowFolder show;
        std::string script = readText(show / "script.kzml");
        c.damage(show, script);
        show.write("script.kzml", script);

        const Outcome check = runIn(show, "quillmarsh-script", {"check", "script.kzml"}, "check");
        // The show's last second only, so a good one ends by itself.
        const Outcome player = runIn(show, "quillmarsh", {"/skipconfig", "/nosound", "/time=147"}, "player");
        const Outcome exporter = runIn(show, "quillmarsh-export",
                                       {"--data", show.path(), "--frames", show / "frames", "--from", "146", "--to",
                                        "146.2", "--fps", "5", "--size", "64x32"},
                                       "export");

        EXPECT_EQ(check.code, c.refused ? 1 : 0) << check.err;
        EXPECT_EQ(player.code, c.refused ? 42 : 0) << player.err;
        EXPECT_EQ(exporter.code, c.refused ? 1 : 0) << exporter.err;
        if (!c.refused)
            continue;
        if (c.names.find('/') == std::string::npos) {
            EXPECT_EQ(firstPlace(check.err), c.names) << check.err;
            EXPECT_EQ(firstPlace(player.err), c.names) << player.err;
            EXPECT_EQ(firstPlace(exporter.err), c.names) << exporter.err;
            // Where editors look: the refusing programs' standard error starts with the place.
            EXPECT_EQ(player.err.rfind("script.kzml:" + c.names + ": error: ", 0), 0u) << player.err;
            EXPECT_EQ(exporter.err.rfind("script.kzml:" + c.names + ": error: ", 0), 0u) << exporter.err;
        } else {
            for (const Outcome* outcome : {&check, &player, &exporter})
                EXPECT_NE(outcome->err.find(c.names), std::string::npos) << outcome->err;
        }
    }
}

} // namespace
