/*
 * Installs the build tree once per suite into a temporary DESTDIR with cmake --install, then
 * checks the result from outside: the exact file list and modes, the icons, the desktop entry, the
 * rendered manual pages, and the installed player and tools started from empty folders. The
 * Installed fixture keeps the install folder, its success flag and its log in static members, so
 * every test reads the same tree. Helpers run programs through Process with captured output, read
 * the README's switch table, and measure the installed show's length so a run can start near its
 * end.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/ArchiveRAR.h"
#include "support/XmlParser.h"
#include "tests/app/Process.h"
#include "tests/app/XServer.h"
#include "tests/launcher/DataFolder.h"
#include "timeline/Script.h"

// The build tree installed into a temporary DESTDIR as `cmake --install` does it, then checked:
// the files and nothing else, the desktop entry, the manual pages, and the installed player
// run from a folder of its own.

namespace fs = std::filesystem;

namespace {

// Paths from the build system's definitions; PREFIX is absolute, which is why root() joins it to
// the DESTDIR by string concatenation.
const std::string BUILD = QUILL_BINARY_DIR;
const std::string PREFIX = QUILL_INSTALL_PREFIX;
const std::string BINDIR = QUILL_INSTALL_BINDIR;
const std::string DATADIR = QUILL_INSTALL_DATADIR;
const std::string MANDIR = QUILL_INSTALL_MANDIR;

// Splits a comma-separated list, keeping empty items between commas but producing none for a
// trailing comma: "a,,b" gives a, an empty item and b, "a," gives only a, and empty text gives an
// empty vector.
std::vector<std::string> split(const std::string& text)
{
    std::vector<std::string> parts;
    std::stringstream stream(text);
    for (std::string part; std::getline(stream, part, ',');)
        parts.push_back(part);
    return parts;
}

// Both lists come from comma-separated build definitions; ICON_SIZES holds numbers as text, such
// as "48", later used in folder names and parsed with stoul.
const std::vector<std::string> PROGRAMS = split(QUILL_INSTALLED_PROGRAMS);
const std::vector<std::string> ICON_SIZES = split(QUILL_ICON_SIZES);

std::string readFile(const fs::path& path) { return Process::readFile(path.string()); }

// Exit code and the full text of standard output and standard error of one finished run.
struct Outcome {
    int code;
    std::string out;
    std::string err;
};

// Runs a program in a folder with the given environment changes, capturing both outputs.
Outcome run(const std::string& program, const std::vector<std::string>& arguments, const std::string& directory,
            const std::vector<std::string>& environment, double seconds = 120)
{
    // The output files live in a temporary folder that disappears on return, so both are read into
    // the Outcome before then.
    DataFolder outputs;
    Process process(program, arguments, directory, environment, outputs.path("err"), outputs.path("out"));
    Outcome result;
    result.code = process.wait(seconds);
    result.out = Process::readFile(outputs.path("out"));
    result.err = Process::readFile(outputs.path("err"));
    return result;
}

// The switches the README's table documents, such as "/time" for "| `/time=N` |".
std::vector<std::string> readmeSwitches()
{
    // A missing README opens no stream, reads no lines and yields an empty list, which the
    // manual-page test's count check then catches.
    std::ifstream readme(std::string(QUILL_SOURCE_DIR) + "/README.md");
    // The name must be lowercase letters ending at a backtick, an equals sign or a colon, so "|
    // `/skipconfig` |" gives /skipconfig and a row with prose in its first cell gives nothing.
    const std::regex row(R"(^\| `(/[a-z]+)[`=:])");
    std::vector<std::string> switches;
    for (std::string line; std::getline(readme, line);) {
        std::smatch match;
        if (std::regex_search(line, match, row))
            switches.push_back(match[1]);
    }
    return switches;
}

// Installs once for the whole suite; the folder, success flag and log are static so every test
// sees the same tree, and SetUp stops each test with the install log instead of letting it examine
// a missing or partial tree.
class Installed : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        destdir = std::make_unique<DataFolder>();
        // DESTDIR makes cmake --install put every file under the temporary folder followed by the
        // configured prefix; standard output and errors are kept together as the log.
        const Outcome install = run(QUILL_CMAKE_COMMAND, {"--install", BUILD}, "", {"DESTDIR=" + destdir->root});
        installLog = install.out + install.err;
        installed = install.code == 0;
    }
    // Dropping the folder at the end of the suite deletes the whole installed tree.
    static void TearDownTestSuite() { destdir.reset(); }
    void SetUp() override { ASSERT_TRUE(installed) << "cmake --install failed:\n" << installLog; }

    // Plain concatenation, because joining an absolute PREFIX with operator/ would discard the
    // folder: "/tmp/x" + "/usr/local" gives /tmp/x/usr/local.
    static fs::path root() { return fs::path(destdir->root + PREFIX); }
    static fs::path at(const std::string& relative) { return root() / relative; }
    static std::string player() { return at(BINDIR + "/quillmarsh").string(); }

    static std::unique_ptr<DataFolder> destdir;
    static bool installed;
    static std::string installLog;
};

std::unique_ptr<DataFolder> Installed::destdir;
bool Installed::installed = false;
std::string Installed::installLog;

// SDL's dummy video and audio drivers let the player run to the end without a display or a sound
// device.
const std::vector<std::string> HEADLESS = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};

TEST_F(Installed, TheTreeHoldsTheProgramsDataDesktopEntryAndPagesAndNothingElse)
{
    // Paths relative to the install root; the loops below add to this set, and the walk must find
    // exactly it.
    std::set<std::string> expected = {
        DATADIR + "/quillmarsh/quillmarsh.rar", DATADIR + "/quillmarsh/quillmarsh.mp3",
        DATADIR + "/quillmarsh/readme.txt",     DATADIR + "/applications/quillmarsh.desktop",
        DATADIR + "/doc/quillmarsh/copyright",  DATADIR + "/doc/quillmarsh/changelog.gz",
    };
    for (const std::string& program : PROGRAMS) {
        expected.insert(BINDIR + "/" + program);
        expected.insert(MANDIR + "/man1/" + program + ".1.gz");
        // The tools' package carries the same notices under its own name.
        if (program != "quillmarsh") {
            expected.insert(DATADIR + "/doc/quillmarsh-tools/copyright");
            expected.insert(DATADIR + "/doc/quillmarsh-tools/changelog.gz");
        }
    }
    // An icon is expected only where the build produced it: a size "48" with icons/...-48.png
    // present adds the hicolor 48x48 apps entry.
    for (const std::string& size : ICON_SIZES)
        if (fs::exists(BUILD + "/icons/quillmarsh-" + size + ".png"))
            expected.insert(DATADIR + "/icons/hicolor/" + size + "x" + size + "/apps/quillmarsh.png");

    std::set<std::string> found;
    // Walks the whole DESTDIR rather than just the prefix, so a file installed outside the prefix
    // is still seen and reported.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(destdir->root)) {
        if (entry.is_directory())
            continue;
        // A file outside the prefix comes out relative with a leading ".." component, which the
        // next check flags.
        const fs::path relative = entry.path().lexically_relative(root());
        EXPECT_FALSE(relative.empty() || *relative.begin() == "..") << "outside the prefix: " << entry.path();
        found.insert(relative.string());
    }
    // Set equality fails on any missing file and on any extra one alike.
    EXPECT_EQ(found, expected);

    for (const std::string& program : PROGRAMS) {
        struct stat info {};
        ASSERT_EQ(stat(at(BINDIR + "/" + program).c_str(), &info), 0) << program;
        // Only the permission bits are compared, so the file-type bits of st_mode do not
        // interfere.
        EXPECT_EQ(info.st_mode & 0777, 0755u) << program;
    }
    // The data is the build's own, byte for byte.
    for (const char* name : {"quillmarsh.rar", "quillmarsh.mp3", "readme.txt"})
        EXPECT_EQ(readFile(at(DATADIR + "/quillmarsh/" + name)), readFile(BUILD + "/dist/" + name)) << name;
}

TEST_F(Installed, IconsAreTheWindowsIconAtEachHicolorSize)
{
    // Skips when the build made no icon at the first size; otherwise every listed size must be
    // installed.
    if (!fs::exists(BUILD + "/icons/quillmarsh-" + ICON_SIZES.front() + ".png"))
        GTEST_SKIP() << "the asset generator writes no icons into " << BUILD << "/icons yet";
    for (const std::string& size : ICON_SIZES) {
        const std::string png = readFile(at(DATADIR + "/icons/hicolor/" + size + "x" + size + "/apps/quillmarsh.png"));
        // 24 bytes cover the 8-byte signature, the 4-byte chunk length, the 4-byte IHDR type and
        // the 4-byte width, which the checks below need, plus the height.
        ASSERT_GE(png.size(), 24u) << size;
        ASSERT_EQ(png.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0) << size;
        // Reads a big-endian 32-bit value; each char is cast to uint8_t first so bytes above 0x7F
        // do not sign-extend into the higher bits.
        auto be32 = [&png](size_t at) {
            return uint32_t(uint8_t(png[at])) << 24 | uint32_t(uint8_t(png[at + 1])) << 16 |
                   uint32_t(uint8_t(png[at + 2])) << 8 | uint32_t(uint8_t(png[at + 3]));
        };
        // IHDR: width and height follow the chunk's length and type.
        EXPECT_EQ(be32(16), std::stoul(size)) << size;
        // Width sits at offset 16 and height at 20, so the 48 icon must carry 48 in both.
        EXPECT_EQ(be32(20), std::stoul(size)) << size;
    }
}

TEST_F(Installed, DesktopEntryValidatesAndStartsAnInstalledProgramWithTheInstalledIcon)
{
    const fs::path entry = at(DATADIR + "/applications/quillmarsh.desktop");
    // The validator's exit code and its silence are both required; no environment changes are
    // given.
    const Outcome validate = run("desktop-file-validate", {entry.string()}, "", {});
    EXPECT_EQ(validate.code, 0) << validate.out << validate.err;
    EXPECT_EQ(validate.out + validate.err, "") << "hints and warnings count too";

    const std::string text = readFile(entry);
    std::smatch match;
    // Captures the program word after Exec= up to the first space; the required leading newline
    // means a match never starts on the file's very first line.
    const std::regex exec(R"(\nExec=([^ \n]+))");
    std::string::const_iterator from = text.begin();
    int execs = 0;
    // Restarting each search at the end of the previous match checks every Exec line, such as
    // those of extra actions, and counts them.
    while (std::regex_search(from, text.end(), match, exec)) {
        EXPECT_TRUE(fs::exists(at(BINDIR + "/" + match[1].str()))) << match[1];
        from = match[0].second;
        ++execs;
    }
    EXPECT_GE(execs, 1);
    // The Icon value must be the bare name the hicolor icons were installed under, not a path.
    ASSERT_TRUE(std::regex_search(text, match, std::regex(R"(\nIcon=([^\n]+))")));
    EXPECT_EQ(match[1].str(), "quillmarsh") << "the icons are installed as quillmarsh.png";
}

TEST_F(Installed, ManualPagesReadWithoutWarningsAndDocumentTheSwitches)
{
    for (const std::string& program : PROGRAMS) {
        const std::string page = at(MANDIR + "/man1/" + program + ".1.gz").string();
        // Wide lines keep every option on one line of the rendering.
        const Outcome man =
            run("man", {"--warnings", "-l", page}, "", {"MANWIDTH=200", "LANG=C.UTF-8", "MANPAGER=cat"});
        // --warnings sends groff warnings to standard error and MANPAGER=cat writes the rendering
        // to standard output, so the empty error stream checked next means a clean page; LANG
        // fixes the rendering's encoding.
        EXPECT_EQ(man.code, 0) << program << ": " << man.err;
        EXPECT_EQ(man.err, "") << program << ": groff warnings";
        // The page must render its NAME line at the seven-space body indent, the program's name
        // followed by " - ".
        EXPECT_NE(man.out.find("NAME\n       " + program + " - "), std::string::npos) << program << ":\n" << man.out;
        // The version is a build definition pasted into the literal, so the page must state the
        // exact built version.
        EXPECT_NE(man.out.find("Quillmarsh " QUILL_VERSION), std::string::npos) << program;
        EXPECT_NE(man.out.find("SYNOPSIS"), std::string::npos) << program;
        // Only the player's page is held to the README's switch table; the tools' pages are
        // compared with their own help in a later test.
        if (program != "quillmarsh")
            continue;
        const std::vector<std::string> switches = readmeSwitches();
        // Fewer than four rows means the table was not recognised, so an empty list cannot let the
        // loop below pass without checking anything.
        EXPECT_GE(switches.size(), 4u) << "the README's switch table was not found";
        for (const std::string& name : switches)
            EXPECT_NE(man.out.find("\n       " + name), std::string::npos) << name << " is not an option of the page";
    }
}

TEST_F(Installed, PlayerPrintsItsSwitchesAndVersionWithoutADisplayOrData)
{
    DataFolder empty;
    // Listed as bare names, unlike the NAME=value settings used elsewhere; the runs below are
    // meant to see no display.
    const std::vector<std::string> noDisplay = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    // All three spellings must print the same kind of usage text, each run from an empty folder
    // with a 20-second limit.
    for (const char* help : {"/help", "/?", "--help"}) {
        const Outcome usage = run(player(), {help}, empty.root, noDisplay, 20);
        EXPECT_EQ(usage.code, 0) << help << ": " << usage.err;
        EXPECT_EQ(usage.err, "") << help;
        // rfind at position 0 is a prefix test: the usage line must start the output.
        EXPECT_EQ(usage.out.rfind("Usage: quillmarsh ", 0), 0u) << help << ": " << usage.out;
        // Each README switch must appear after two spaces, as an indented entry of the usage text.
        for (const std::string& name : readmeSwitches())
            EXPECT_NE(usage.out.find("  " + name), std::string::npos) << help << " does not list " << name;
    }
    for (const char* version : {"/version", "--version"}) {
        const Outcome printed = run(player(), {version}, empty.root, noDisplay, 20);
        EXPECT_EQ(printed.code, 0) << version;
        // The whole output is compared, so an extra line or a missing newline fails.
        EXPECT_EQ(printed.out, "quillmarsh " QUILL_VERSION "\n") << version;
    }
    // Output that can not be written is an error, never a success.
    for (const char* what : {"/help", "/version"}) {
        // /dev/full fails every write with ENOSPC, so the printed text cannot reach standard
        // output.
        Process process(player(), {what}, empty.root, noDisplay, empty.path("err"), "/dev/full");
        // Exit code 42 is what the test expects here, not 0, and the error output must name the
        // failed write.
        EXPECT_EQ(process.wait(20), 42) << what;
        EXPECT_NE(Process::readFile(empty.path("err")).find("Could not write to standard output"), std::string::npos)
            << what;
    }
    // Without a help switch the display check still comes first.
    EXPECT_EQ(run(player(), {"/skipconfig"}, empty.root, noDisplay, 20).code, 42);
}

TEST_F(Installed, OtherProgramsAnswerHelpAndVersionAndOfferTheOptionsOfTheirPages)
{
    // The tools are every installed program except the player; with none installed the test skips.
    std::vector<std::string> tools;
    for (const std::string& program : PROGRAMS)
        if (program != "quillmarsh")
            tools.push_back(program);
    if (tools.empty())
        GTEST_SKIP() << "the export and script tools are not part of this tree yet";
    for (const std::string& program : tools) {
        const std::string path = at(BINDIR + "/" + program).string();
        // Each tool runs with an empty folder argument and no environment changes, 20 seconds at
        // most.
        const Outcome help = run(path, {"--help"}, "", {}, 20);
        EXPECT_EQ(help.code, 0) << program << ": " << help.err;
        const Outcome version = run(path, {"--version"}, "", {}, 20);
        EXPECT_EQ(version.code, 0) << program;
        EXPECT_NE(version.out.find(QUILL_VERSION), std::string::npos) << program << ": " << version.out;
        // Every long option the manual page describes is one the program's own help names.
        const std::string page = at(MANDIR + "/man1/" + program + ".1.gz").string();
        const Outcome man = run("man", {"-l", page}, "", {"MANWIDTH=200", "LANG=C.UTF-8", "MANPAGER=cat"});
        // Long options sit at the seven-space indent at the start of a rendered line; options
        // mentioned inside prose do not match.
        const std::regex option(R"(\n       (--[a-z-]+))");
        int options = 0;
        // The counter advances in the loop header together with the iterator, so it counts every
        // option found.
        for (std::sregex_iterator it(man.out.begin(), man.out.end(), option), end; it != end; ++it, ++options)
            EXPECT_NE(help.out.find((*it)[1].str()), std::string::npos) << program << " --help lacks " << (*it)[1];
        // At least two such options must be found, so a page whose options were not rendered at
        // that indent cannot pass with nothing checked.
        EXPECT_GE(options, 2) << program;
    }
}

// Read with the system's own archive and script readers, so the installed archive is checked too.
double installedScriptLength(const fs::path& archive)
{
    // Opens the installed archive through the project's RAR reader, parses its script into the
    // parser, then builds a Script from the parsed tree; parseFile must run before the Script is
    // made from the parser.
    Helper::ArchiveRAR rar(archive.string(), "");
    Helper::XmlParser parser;
    Script::parseFile(rar, parser);
    return Script(parser).getLength();
}

TEST_F(Installed, PlayerStartedElsewherePlaysTheInstalledDataToTheEnd)
{
    const double length = installedScriptLength(at(DATADIR + "/quillmarsh/quillmarsh.rar"));
    // Over three seconds, so the start time below is at least 1 and still inside the show.
    ASSERT_GT(length, 3.0);
    // Whole seconds two below the truncated length: a length of 10.7 truncates to 10 and gives
    // /time=8.
    const std::string nearTheEnd = "/time=" + std::to_string(static_cast<int>(length) - 2);
    DataFolder empty;
    // Runs from an empty folder, so the player has to find its data at the installed location.
    const Outcome played = run(player(), {"/skipconfig", "/windowed", nearTheEnd}, empty.root, HEADLESS);
    EXPECT_EQ(played.code, 0) << played.err;
    EXPECT_EQ(played.err, "");
    EXPECT_TRUE(fs::is_empty(empty.root)) << "nothing is written where it runs";
}

// The exporter, started from a folder without a show, exports the installed one as the player
// would play it, and writes only its output there.
TEST_F(Installed, ExporterStartedElsewhereExportsTheInstalledData)
{
    // Skips unless the exporter is among the installed programs.
    if (std::find(PROGRAMS.begin(), PROGRAMS.end(), "quillmarsh-export") == PROGRAMS.end())
        GTEST_SKIP() << "the exporter is not part of this tree";
    const double length = installedScriptLength(at(DATADIR + "/quillmarsh/quillmarsh.rar"));
    DataFolder empty;
    // One second before the end, 5 frames per second and 64 by 32 keep the export short; to_string
    // writes the double with six decimals, such as 9.700000.
    const Outcome exported =
        run(at(BINDIR + "/quillmarsh-export").string(),
            {"--from", std::to_string(length - 1.0), "--fps", "5", "--size", "64x32", "end.mkv"}, empty.root, {});
    EXPECT_EQ(exported.code, 0) << exported.err;
    // Listing the folder must give exactly end.mkv, with no log, cache or temporary file left
    // beside it.
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(empty.root), fs::directory_iterator()),
              std::vector<fs::path>{fs::path(empty.root) / "end.mkv"});
}

TEST_F(Installed, AWorkingDirectoryWithDataWinsOverTheInstalledData)
{
    // Each case fills a fresh working folder; the player must then exit with 42 and its error
    // output must contain that case's text.
    struct Case {
        const char* name;
        void (*prepare)(const DataFolder&);
        const char* error; // what the run reports about the working directory's data
    } cases[] = {
        {"broken archive here", [](const DataFolder& f) { f.writeText("quillmarsh.rar", "Rar!\x1a\x07\x00 broken"); },
         "Helper::Exception: ArchiveRAR::ArchiveRAR; 'quillmarsh.rar' was not found\n"},
        // A loose script means the folder is read; it lacks the picture of the effect it names (the
        // start-up pictures it may borrow from the installed show).
        {"loose script here",
         [](const DataFolder& f) {
             // The script names an effect whose picture is absent, so the expected error mentions
             // that picture's path.
             f.writeText("script.kzml", "<script><effect name=\"thx\" start=\"0\" end=\"1\"/></script>");
         },
         "thx/thx.png"},
    };
    // A new folder per case keeps one case's files out of the next.
    for (const Case& c : cases) {
        DataFolder working;
        c.prepare(working);
        const Outcome played = run(player(), {"/skipconfig", "/windowed"}, working.root, HEADLESS);
        // Exit code 42 rather than 0: the working folder's data was read instead of the installed
        // data, and it failed.
        EXPECT_EQ(played.code, 42) << c.name;
        EXPECT_NE(played.err.find(c.error), std::string::npos) << c.name << ": " << played.err;
    }
}

TEST_F(Installed, InfoInTheLauncherOpensTheInstalledReadme)
{
    // A stand-in for the desktop's opener, first on PATH, notes what it was asked to open.
    DataFolder opener;
    // The file the opener script appends to; each call adds its first argument followed by a
    // newline.
    const std::string opened = opener.path("opened.txt");
    opener.writeText("xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + opened + "'\n");
    // Owner execute permission lets the player run the script by name through PATH.
    fs::permissions(opener.path("xdg-open"), fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
    // The opener's folder goes first on PATH; when PATH is unset, a fixed system list follows it.
    const char* path = std::getenv("PATH");
    DataFolder empty;
    DataFolder outputs;
    XServer x;
    // No arguments, so the player shows its launcher on the test's X server, with dummy audio.
    Process program(player(), {}, empty.root,
                    {x.environment(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                     "PATH=" + opener.root + ":" + (path ? path : "/usr/bin:/bin")},
                    outputs.path("err"));
    // Waits for a 500 by 200 window with the launcher's title; its position anchors the clicks
    // below.
    const auto launcher = x.waitForWindow("Quillmarsh (by Tessavine)", 500, 200, 30);
    ASSERT_TRUE(launcher) << Process::readFile(outputs.path("err"));
    // Each xdotool call targets the same X server and must exit with 0 within ten seconds.
    auto xdotool = [&x](const std::vector<std::string>& arguments) {
        Process tool("xdotool", arguments, "", {x.environment()});
        EXPECT_EQ(tool.wait(10), 0) << arguments.front();
    };
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The Info button's left part (it starts at 153, 85 in the launcher).
    xdotool({"mousemove", std::to_string(launcher->x + 165), std::to_string(launcher->y + 100)});
    // The launcher polls the pointer; let it see the pointer over the button before the press.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Left-button click at the pointer's current place over Info.
    xdotool({"click", "1"});
    // The opener's line is complete once it ends in a newline; a busy machine may take a while.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Polls every 50 ms until the opener's line ends in a newline or 30 seconds pass, then
    // compares whatever was written.
    while (!Process::readFile(opened).ends_with("\n") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Exactly one line, the installed readme as a file URL, so the launcher opened the installed
    // copy once.
    EXPECT_EQ(Process::readFile(opened), "file://" + at(DATADIR + "/quillmarsh/readme.txt").string() + "\n");
    // Escape leaves the launcher, and the player must then end with 0.
    xdotool({"key", "Escape"});
    EXPECT_EQ(program.wait(30), 0) << Process::readFile(outputs.path("err"));
}

} // namespace
