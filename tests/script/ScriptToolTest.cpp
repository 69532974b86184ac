/*
 * Runs the built quillmarsh-script program as a child process in a scratch folder and checks its
 * exit code, standard error and output files. Exit code 0 means accepted, warnings included; 1
 * means the script has errors; 2 means a usage, read or write failure. Standard error and standard
 * output are sent to files in the folder the tool runs in and read back after it ends. The tests
 * cover `check`, `chart` (PNG or SVG), `effects`, `flashes` and writing to streams, FIFOs, devices
 * and a full device. The last test holds the effect roster against `EffectReference`'s guides,
 * needing no process.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdio>

#include <filesystem>
#include <string>
#include <vector>

#include "effects/EffectRoster.h"
#include "support/Blob.h"
#include "support/Image32.h"
#include "support/ImageCoder_PNG.h"
#include "tests/app/Process.h"
#include "tests/script/ShowFolder.h"
#include "tools/script/EffectReference.h"
#include "tools/script/ScriptChart.h"

namespace {

// The program as built into the build tree's dist folder; the tests need it built before they run.
const std::string TOOL = std::string(QUILL_BINARY_DIR) + "/dist/quillmarsh-script";

struct ToolRun {
    int code;
    std::string out;
    std::string err;
};

// Starts the tool with the folder as its working directory, so relative script names resolve
// there. It waits with a limit of 60, then returns the code and both captured streams.
ToolRun run(const ScratchFolder& folder, const std::vector<std::string>& arguments)
{
    const std::string err = folder / "stderr.txt";
    const std::string out = folder / "stdout.txt";
    Process tool(TOOL, arguments, folder.path(), {}, err, out);
    const int code = tool.wait(60);
    return {code, Process::readFile(out), Process::readFile(err)};
}

TEST(ScriptTool, ExitCodesAndDiagnosticsOnStandardError)
{
    ShowFolder folder;
    folder.write("script.kzml", "<script><effect name=\"grid\" start=\"0\" end=\"5\"/></script>");
    folder.write("warned.kzml", "<script><effect name=\"grid\" start=\"0\" end=\"5\">\n<trigger name=\"color\" "
                                "value=\"3\" start=\"7\"/></effect></script>");
    folder.write("broken.kzml", "<script>\n<effect name=\"gird\" start=\"0\" end=\"5\"/></script>");
    folder.write("sub/script.kzml", "<script><effect name=\"thx\" start=\"0\" end=\"5\"/></script>");
    std::filesystem::create_directory(folder / "fifo");
    // The FIFOs have no writer: a tool that opened or read them before checking their type would
    // block, so the expected code 2 also shows it returned.
    ASSERT_EQ(mkfifo((folder / "fifo/script.kzml").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((folder / "fifo/quillmarsh.mp3").c_str(), 0600), 0);
    // One byte over the 16 MiB limit (16777217 against 16777216), so the size check is refused on
    // its edge.
    folder.write("big.kzml", std::string(16 * 1024 * 1024 + 1, ' '));
    struct Case {
        std::vector<std::string> arguments;
        int code;
        std::string err;
    };
    const Case cases[] = {
        {{"check"}, 0, ""},
        {{"check", "warned.kzml"},
         0,
         "warned.kzml:2:1: warning: trigger 'color' at 7 s comes after its entry's end at 5 s and never fires\n"},
        {{"check", "broken.kzml"}, 1, "broken.kzml:2:9: error: unknown effect 'gird'; did you mean 'grid'?\n"},
        {{"check", "missing.kzml"},
         2,
         "quillmarsh-script: reading the script; 'missing.kzml' can not be opened: No such file or directory\n"},
        {{"check", "."}, 2, "quillmarsh-script: reading the script; '.' is not a regular file\n"},
        // FIFOs and devices are refused at once, never waited on or read without end.
        {{"check", "fifo/script.kzml"},
         2,
         "quillmarsh-script: reading the script; 'fifo/script.kzml' is not a "
         "regular file\n"},
        {{"check", "/dev/zero"}, 2, "quillmarsh-script: reading the script; '/dev/zero' is not a regular file\n"},
        {{"check", "big.kzml"},
         2,
         "quillmarsh-script: reading the script; 'big.kzml' is 16777217 bytes, more than the 16777216 allowed\n"},
        // Without the pictures of the effects it names beside it, the player would not start: each
        // one is named in the same run. The start-up pictures are the installed (here: the build's).
        {{"check", "sub/script.kzml"},
         1,
         "sub/script.kzml:1:9: error: effect 'thx' needs the picture 'thx/thx.png', which is missing\n"
         "sub/script.kzml:1:9: error: effect 'thx' needs the picture 'thx/thx_listen.png', which is missing\n"},
        {{"chart", "script.kzml", "no/such/x.svg"},
         2,
         "quillmarsh-script: OutputFile::OutputFile; The folder '" + folder.path() + "/no/such' does not exist\n"},
        {{"chart", "script.kzml", "x.gif"},
         2,
         "quillmarsh-script: the chart is written as .png or .svg, not 'x.gif'\n"},
    };
    // Failures are labelled with the last argument, which tells the cases apart.
    for (const Case& c : cases) {
        const ToolRun result = run(folder, c.arguments);
        EXPECT_EQ(result.code, c.code) << c.arguments.back();
        EXPECT_EQ(result.err, c.err) << c.arguments.back();
    }

    // Each of these command lines (none, an unknown command, too many files, `chart` with no
    // output, an unknown option) must end with code 2 and the usage text on standard error.
    for (const std::vector<std::string>& usage :
         std::vector<std::vector<std::string>>{{}, {"lint"}, {"check", "a", "b"}, {"chart"}, {"--bogus"}}) {
        const ToolRun result = run(folder, usage);
        EXPECT_EQ(result.code, 2);
        EXPECT_NE(result.err.find("Usage: quillmarsh-script check [FILE]"), std::string::npos);
    }
    // `--version` and `--help` write to standard output and end with 0, unlike usage errors.
    const ToolRun version = run(folder, {"--version"});
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, std::string("quillmarsh-script ") + QUILL_VERSION + "\n");
    const ToolRun help = run(folder, {"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("chart [FILE] OUT.png|OUT.svg"), std::string::npos);
}

// A folder holding only its script borrows the show's font for the labels, as the player does.
TEST(ScriptTool, ChartLabelsAFolderWithoutAFont)
{
    // A bare scratch folder: only the script, no other show files beside it.
    ScratchFolder folder;
    folder.write("script.kzml", "<script><effect name=\"background\" start=\"0\" end=\"5\"/></script>");
    const ToolRun chart = run(folder, {"chart", "script.kzml", "out.png"});
    ASSERT_EQ(chart.code, 0) << chart.err;
    const std::string png = Process::readFile(folder / "out.png");
    Helper::Image32 picture;
    Helper::ImageCoder_PNG().decode(picture, Helper::Blob(png.data(), static_cast<int32_t>(png.size())), false);
    // Left of the plot, the first lane is its shade and its name's letters.
    int lettered = 0;
    // The rows are those of lane 0, and the columns stop 4 pixels short of the plot's left edge.
    // Every pixel that is not the lane's shade counts as letter ink, and more than 20 means the
    // name was drawn with a font.
    for (int y = ScriptChart::laneTop(0); y < ScriptChart::laneTop(1); ++y)
        for (int x = 0; x < ScriptChart::LEFT - 4; ++x)
            lettered += picture.getRow(y)[x] != ScriptChart::LANE_SHADE ? 1 : 0;
    EXPECT_GT(lettered, 20);
}

TEST(ScriptTool, ChartsAScriptAsPngAndSvg)
{
    ShowFolder folder;
    folder.write("script.kzml", "<script><effect name=\"grid\" start=\"0\" end=\"5\"/></script>");
    // Given only an output name, `chart` reads the folder's script.kzml.
    EXPECT_EQ(run(folder, {"chart", "out.svg"}).code, 0);
    const std::string svg = Process::readFile(folder / "out.svg");
    // rfind(…, 0) == 0 tests that the file starts with "<svg ".
    EXPECT_EQ(svg.rfind("<svg ", 0), 0u);
    EXPECT_NE(svg.find(">grid</text>"), std::string::npos);
    EXPECT_EQ(run(folder, {"chart", "script.kzml", "out.png"}).code, 0);
    // Bytes 1 to 3 of a PNG file are the letters "PNG" of its signature.
    EXPECT_EQ(Process::readFile(folder / "out.png").substr(1, 3), "PNG");
    // Unquoted values are accepted, but the <effect> is never closed. The chart must refuse with
    // code 1 and create no b.png at all.
    folder.write("broken.kzml", "<script><effect name=\"grid\" start=0 end=5></script>");
    const ToolRun broken = run(folder, {"chart", "broken.kzml", "b.png"});
    EXPECT_EQ(broken.code, 1);
    EXPECT_EQ(broken.err, "broken.kzml:1:9: error: <effect> is never closed: the file ends before its </effect>\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "b.png"));
    // A chart is replaced whole: the old one stays until the new one is complete.
    folder.write("old.png", "old chart");
    // Writing over an existing chart must leave a complete PNG there, and no file whose name
    // starts with ".old.png" may be left beside it.
    const ToolRun again = run(folder, {"chart", "script.kzml", "old.png"});
    EXPECT_EQ(again.code, 0) << again.err;
    EXPECT_EQ(Process::readFile(folder / "old.png").substr(1, 3), "PNG");
    size_t leftovers = 0;
    for (const auto& item : std::filesystem::directory_iterator(folder.path()))
        leftovers += item.path().filename().string().rfind(".old.png", 0) == 0 ? 1 : 0;
    EXPECT_EQ(leftovers, 0u);
}

// Every effect with its trigger words and pictures, from the lists the effects keep.
TEST(ScriptTool, EffectsListsTheWholeVocabulary)
{
    ScratchFolder folder;
    // `effects` needs no script or show files, so it runs in a bare folder.
    const ToolRun listed = run(folder, {"effects"});
    EXPECT_EQ(listed.code, 0) << listed.err;
    const char* const parts[] = {
        "tunnel\n",
        "  trigger \"fade\": a whole number\n",
        "  picture tunnel/tunnel.jpg\n  picture size: 256x256 (tiles without a seam); larger works if both sides "
        "are at least 256",
        "  draws: every pixel of the frame",
        "stars\n",
        "  picture size: 50x50: the part from (14, 14) to (50, 50) fills a 36-pixel cell",
        "  required to start: each at least 50x50\n  draws: over the frame as it is",
        "  picture amiga1/amiga1.png\n  picture size: 512x147",
        "  required to start: at least 147 rows of 512 pixels in all (read as rows of 512 "
        "whatever its width), at most 256 rows\n",
        "  picture credits/man64x64.tga\n  picture size: 64x64: the tile is read as rows of 64 pixels",
        "  required to start: at least 64x64\n",
        "munscroll\n",
        "  trigger \"mun\": in | out\n",
        "the end\n",
        "xor\n  triggers: none\n  pictures: none\n  draws: every pixel",
        "endscroll\n",
        "  trigger \"text\": any text\n",
    };
    // Each part is searched anywhere in the output, so the order of effects is not tested, only
    // each one's own lines.
    for (const char* part : parts)
        EXPECT_NE(listed.out.find(part), std::string::npos) << part;
}

// Output onto what is not a regular file is written straight (standard output, a FIFO, a
// device), never replaced by a file; a write that fails ends the run with an error; a script
// check refuses is refused by every command, whatever the length of its numbers.
TEST(ScriptTool, StreamsAreWrittenStraightAndFailedWritesFail)
{
    ShowFolder folder;
    folder.write("script.kzml", "<script><effect name=\"grid\" start=\"0\" end=\"1\"/></script>");
    const std::string ones(100000, '1');
    folder.write("long.kzml", "<script><effect name=\"grid\" start=\"" + ones + "\" end=\"1\"/></script>");
    ASSERT_EQ(mkfifo((folder / "video.mp4").c_str(), 0600), 0);
    // A node as /dev/null is; rows writing to it are skipped where this user may not make one.
    const bool device = mknod((folder / "null.svg").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    const std::string longError = "long.kzml:1:29: error: \"start\" of <effect> is '" + ones.substr(0, 40) +
                                  "...' (100000 bytes), beyond the 2147483 seconds it may reach";
    struct Case {
        std::vector<std::string> arguments;
        // A named standard output such as /dev/full is opened for the tool directly, and what it
        // received is then not read back.
        std::string stdoutFile; // empty: a file of the folder
        int code;
        std::string err;
        std::string outStart;
        bool needsDevice = false;
    };
    const Case cases[] = {
        {{"effects"}, "/dev/full", 2, "", ""},
        {{"flashes", "--csv", "/dev/full", "script.kzml"},
         "",
         2,
         "quillmarsh-script: Helper::writeWhole; Could not write '/dev/full': No space left on device\n",
         ""},
        {{"flashes", "script.kzml"}, "/dev/full", 2, "", ""},
        {{"chart", "script.kzml", "-"}, "", 0, "", "<svg "},
        {{"chart", "script.kzml", "/dev/stdout"}, "", 0, "", "<svg "},
        {{"flashes", "--csv", "-", "script.kzml"}, "", 0, "", "frame,time,"},
        {{"chart", "script.kzml", "null.svg"}, "", 0, "", "", true},
        {{"flashes", "--csv", "null.svg", "script.kzml"}, "", 0, "", "script.kzml: 61 frames", true},
        {{"flashes", "--video", "video.mp4"},
         "",
         2,
         "quillmarsh-script: VideoFrameReader::read; Could not open the video; 'video.mp4' is not a regular file\n",
         ""},
        {{"check", "long.kzml"}, "", 1, longError + "\n", ""},
        {{"chart", "long.kzml", "long.svg"}, "", 1, longError + "\n", ""},
        {{"flashes", "long.kzml"}, "", 2, "quillmarsh-script: " + longError + "\n", ""},
    };
    for (const Case& c : cases) {
        const std::string what = c.arguments.front() + " " + c.arguments.back() + " > " + c.stdoutFile;
        if (c.needsDevice && !device) {
            std::printf("mknod not permitted: skipped %s\n", what.c_str());
            continue;
        }
        // An empty `stdoutFile` sends standard output to stdout.txt in the folder, which the
        // output check below reads back.
        const std::string out = c.stdoutFile.empty() ? folder / "stdout.txt" : c.stdoutFile;
        Process tool(TOOL, c.arguments, folder.path(), {}, folder / "stderr.txt", out);
        EXPECT_EQ(tool.wait(60), c.code) << what;
        const std::string err = Process::readFile(folder / "stderr.txt");
        // Where the failed write shows (a write or the last flush) depends on the buffer's size.
        if (c.code == 2 && c.err.empty())
            EXPECT_NE(err.find("Could not write to standard output"), std::string::npos) << what << ": " << err;
        else
            EXPECT_EQ(err, c.err) << what;
        // The output start is checked only for captured output; with an empty `outStart`, any
        // output passes.
        if (c.stdoutFile.empty()) {
            EXPECT_EQ(Process::readFile(out).rfind(c.outStart, 0), 0u) << what;
        }
    }
    // Nothing was replaced, nothing left beside them.
    struct stat status {};
    // `lstat` reads the node itself: it must still be the FIFO, not a regular file put in its
    // place.
    ASSERT_EQ(lstat((folder / "video.mp4").c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    if (device) {
        ASSERT_EQ(lstat((folder / "null.svg").c_str(), &status), 0);
        EXPECT_TRUE(S_ISCHR(status.st_mode));
    }
    // No temporary ".part-" file may be left beside any output, including the ones refused.
    for (const auto& item : std::filesystem::directory_iterator(folder.path()))
        EXPECT_EQ(item.path().filename().string().find(".part-"), std::string::npos) << item.path();
    // The refused long script must not leave a chart behind.
    EXPECT_FALSE(std::filesystem::exists(folder / "long.svg"));
}

// Every effect has its guide: whether it covers the frame, and for one with pictures the sizes
// that draw right, so a new effect can not reach the reference without them.
TEST(ScriptTool, EveryEffectHasItsGuide)
{
    // Walks every slot of the standard roster, so a new effect fails here until it has a guide.
    const EffectRoster roster = EffectRoster::standard();
    for (const EffectRoster::Slot& slot : roster.slots) {
        const EffectReference::Guide* guide = EffectReference::guide(slot.name);
        ASSERT_NE(guide, nullptr) << slot.name;
        // `pictures` is a C string that is empty exactly when the slot lists no pictures, and
        // non-empty when it lists some.
        EXPECT_EQ(*guide->pictures != '\0', !slot.pictures.empty()) << slot.name;
    }
    // Equal counts, together with every slot having its guide, mean there is no guide for a name
    // outside the roster.
    EXPECT_EQ(EffectReference::guides().size(), roster.slots.size());
}

} // namespace
