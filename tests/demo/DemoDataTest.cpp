// Checks the generated demo data as the presentation will read it: the shipped archive, the
// timeline script against the effects, and the music against the script.
#include <gtest/gtest.h>

#include <mpg123.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "effects/OffscreenStage.h"
#include "support/ArchiveDirectory.h"
#include "support/ArchiveRAR.h"
#include "support/BitmapFont.h"
#include "support/BlitterMMX.h"
#include "support/Image32.h"
#include "support/ImageTool.h"
#include "support/XmlParser.h"
#include "tests/common/RunProgram.h"
#include "timeline/DemoContext.h"
#include "timeline/Script.h"

namespace {

const std::string DIST = std::string(QUILL_BINARY_DIR) + "/dist";
const std::string DATA = std::string(QUILL_BINARY_DIR) + "/data";
const std::string BEATS = std::string(QUILL_BINARY_DIR) + "/tools/data/beats.txt";

uint8_t alphaOf(uint32_t pixel)
{
    return static_cast<uint8_t>(pixel >> 24);
}

uint32_t pixelAt(const Helper::Image32& image, int x, int y)
{
    return image.getRow(y)[x];
}

// Which trigger names each effect acts on.
const std::map<std::string, std::set<std::string>> TRIGGERS = {
    {"background", {"color"}}, {"grid", {"color"}},  {"tunnel", {"fade"}},      {"water", {"stopdrip"}},
    {"munscroll", {"mun", "scroll"}},                {"stars", {"mode"}},       {"credz", {"picadd", "mode"}},
    {"amiga1", {"mode"}},      {"invert", {"mode"}}, {"endscroll", {"text"}},   {"vumeter", {"setVU"}},
    {"credits", {"zoom"}},     {"thx", {"start"}},   {"the end", {"stop"}},
};

class DemoData : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(std::filesystem::exists(DIST + "/quillmarsh.rar")) << "build the demo_data target first";
        archive = std::make_unique<Helper::ArchiveRAR>(DIST + "/quillmarsh.rar", "");
        Script::parseFile(*archive, parser);
        script = std::make_unique<Script>(parser);
    }

    std::unique_ptr<Helper::ArchiveRAR> archive;
    Helper::XmlParser parser;
    std::unique_ptr<Script> script;
};

// Every picture the system reads, decoded with its own decoders, within the sizes its reader
// assumes.
TEST_F(DemoData, EveryPictureDecodesAtTheSizeItsReaderAssumes)
{
    struct Expected {
        std::string name;
        int minWidth, minHeight, maxWidth, maxHeight;
        bool needsAlpha; // some pixels clear, some mostly opaque
    };
    std::vector<Expected> table = {
        {"system/font.tga", 256, 256, 256, 256, true},
        {"system/loading.png", 512, 256, 512, 256, false},
        {"system/icon.png", 16, 16, 256, 256, true},
        {"config/background.jpg", 500, 200, 500, 200, false},
        {"tunnel/tunnel.jpg", 256, 256, 256, 256, false},
        {"munscroll/scream_background.png", 1, 1, 512, 256, true},
        {"munscroll/scream_foreground.png", 1, 1, 512, 256, true},
        {"munscroll/scroller_text.png", 512, 25, 100000, 256, true},
        {"vu-meter/staplar.png", 512, 1, 512, 256, true},
        {"credits/man64x64.tga", 64, 64, 64, 64, false},
        {"credz/plorn.png", 276, 79, 276, 79, true},
        {"thx/thx.png", 512, 256, 512, 256, false},
        {"thx/thx_listen.png", 1, 1, 512, 128, false},
        {"amiga1/amiga1.png", 512, 147, 512, 147, false},
        {"blaster/blaster.png", 1, 1, 512, 512, true},
        {"meditate/meditate.png", 1, 1, 512 - 193, 256 - 3, true},
        {"theend/theend.png", 512, 256, 512, 256, false},
    };
    for (const char* role : {"code", "pixel", "photo", "addcode", "music"})
        table.push_back({std::string("credz/") + role + ".png", 512, 256, 512, 256, false});
    // Buttons stand 103 pixels apart on a 500 x 200 panel from row 85.
    for (const char* button : {"Play", "Info", "Web", "Exit"})
        for (const char* suffix : {"", "Highlight"})
            table.push_back({std::string("config/button") + button + suffix + ".tga", 20, 10, 103, 115, true});
    for (const char* piece : {"UpperLeft", "UpperMiddle", "UpperRight", "LeftMiddle", "Background", "RightMiddle",
                              "BottomLeft", "BottomMiddle", "BottomRight"})
        table.push_back({std::string("frame/frame") + piece + ".tga", 1, 1, 64, 64, false});
    for (int k = 0; k < 16; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "stars/test00%02d.png", k);
        table.push_back({name, 50, 50, 256, 256, false});
    }
    for (int n = 1; n <= 4; ++n)
        for (const char* side : {"left", "right"})
            table.push_back({std::string("scratch/") + side + std::to_string(n) + ".png", 64, 1, 576, 256, true});

    for (const Expected& e : table) {
        SCOPED_TRACE(e.name);
        ASSERT_TRUE(archive->exists(e.name));
        Helper::Image32 image;
        ASSERT_NO_THROW(archive->loadImage(image, e.name));
        EXPECT_GE(image.getWidth(), e.minWidth);
        EXPECT_GE(image.getHeight(), e.minHeight);
        EXPECT_LE(image.getWidth(), e.maxWidth);
        EXPECT_LE(image.getHeight(), e.maxHeight);
        if (e.needsAlpha) {
            bool clear = false, opaque = false;
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x) {
                    clear |= alphaOf(pixelAt(image, x, y)) == 0;
                    opaque |= alphaOf(pixelAt(image, x, y)) >= 128;
                }
            EXPECT_TRUE(clear && opaque) << "expected per-pixel transparency";
        }
    }
}

TEST_F(DemoData, ArchiveHoldsTheLooseDataButNotTheMusicOrReadme)
{
    EXPECT_FALSE(archive->exists("quillmarsh.mp3"));
    EXPECT_FALSE(archive->exists("readme.txt"));
    EXPECT_TRUE(archive->exists("script.kzml"));
    Helper::ArchiveDirectory loose(DATA, true);
    int packed = 0;
    for (int i = 0; i < loose.getFileCount(); ++i) {
        const std::string& name = loose.getFile(i).getName();
        if (name == "quillmarsh.mp3" || name == "readme.txt")
            continue;
        SCOPED_TRACE(name);
        ASSERT_TRUE(archive->exists(name));
        EXPECT_EQ(archive->getFile(name).getSize(), loose.getFile(i).getSize());
        ++packed;
    }
    EXPECT_EQ(packed, archive->getFileCount());
}

TEST_F(DemoData, FontGivesEveryPrintableCharacterAndTheSpaceSensibleWidths)
{
    Helper::BitmapFont font(*archive, 2);
    EXPECT_EQ(font.getCellWidth(), 16);
    EXPECT_EQ(font.getCellHeight(), 16);
    for (int code = 33; code < 127; ++code) {
        SCOPED_TRACE(code);
        EXPECT_GE(font.getWidth(static_cast<uint8_t>(code)), 0); // inked
        EXPECT_LE(font.getWidth(static_cast<uint8_t>(code)), 15);
    }
    // A space advances about as far as a narrow letter, never zero or backwards.
    const int space = font.getWidth(' ') + font.getSpacing();
    EXPECT_GE(space, 3);
    EXPECT_LE(space, font.getWidth('m') + font.getSpacing());
    EXPECT_LT(font.getTextWidth("ii"), font.getTextWidth("mm"));
    // The frame counter's text, drawn from column 4, stays inside its box (columns 2 to 54).
    EXPECT_LE(4 + font.getTextWidth("fps: 99.99"), 55);
}

TEST_F(DemoData, TunnelTextureTilesSeamlessly)
{
    Helper::Image32 texture;
    archive->loadImage(texture, "tunnel/tunnel.jpg");
    auto difference = [&](int x0, int y0, int x1, int y1) {
        uint32_t a = pixelAt(texture, x0, y0), b = pixelAt(texture, x1, y1);
        int sum = 0;
        for (int shift = 0; shift < 24; shift += 8)
            sum += std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255));
        return sum;
    };
    // Neighbours across a seam differ no more than the most different neighbours inside.
    int insideX = 0, insideY = 0, acrossX = 0, acrossY = 0;
    for (int j = 0; j < 255; ++j) {
        int columns = 0, rows = 0;
        for (int i = 0; i < 256; ++i) {
            columns += difference(j, i, j + 1, i);
            rows += difference(i, j, i, j + 1);
        }
        insideX = std::max(insideX, columns);
        insideY = std::max(insideY, rows);
    }
    for (int i = 0; i < 256; ++i) {
        acrossX += difference(255, i, 0, i);
        acrossY += difference(i, 255, i, 0);
    }
    EXPECT_LE(acrossX, insideX);
    EXPECT_LE(acrossY, insideY);
}

TEST_F(DemoData, ScriptNamesOnlyRegisteredEffectsAndUsesEveryOne)
{
    const EffectRoster roster = EffectRoster::standard();
    std::set<std::string> registered;
    for (const EffectRoster::Slot& slot : roster.slots)
        registered.insert(slot.name);
    std::set<std::string> used;
    for (const auto& entry : script->getEntries()) {
        EXPECT_TRUE(registered.count(entry->getName())) << entry->getName();
        EXPECT_LT(entry->getStart(), entry->getEnd()) << entry->getName();
        used.insert(entry->getName());
    }
    EXPECT_EQ(used, registered);
}

TEST_F(DemoData, EveryTriggerWordIsUsedOnAnEffectThatUnderstandsIt)
{
    std::set<std::string> words;
    int picadds = 0;
    for (const auto& entry : script->getEntries())
        for (const EffectTrigger& trigger : entry->getTriggers()) {
            const auto known = TRIGGERS.find(entry->getName());
            ASSERT_NE(known, TRIGGERS.end()) << entry->getName() << " takes no triggers";
            EXPECT_TRUE(known->second.count(trigger.getName())) << entry->getName() << " / " << trigger.getName();
            EXPECT_GE(trigger.getRepeat(), 1);
            words.insert(trigger.getName());
            if (trigger.getName() == "picadd")
                picadds += trigger.getRepeat();
        }
    for (const char* word : {"fade", "stopdrip", "mun", "scroll", "mode", "text", "setVU", "zoom", "picadd", "start", "stop", "color"})
        EXPECT_TRUE(words.count(word)) << word;
    // The slideshow has six pictures: more than five steps would run past the last one.
    EXPECT_LE(picadds, 5);
}

TEST_F(DemoData, PostProcessesFollowWhatTheyProcessAndTheShowOpensAndCloses)
{
    const auto& entries = script->getEntries();
    for (size_t i = 0; i < entries.size(); ++i) {
        const EffectEntry& post = *entries[i];
        if (post.getName() != "water" && post.getName() != "invert")
            continue;
        // At every moment of the entry some earlier entry has drawn the picture it changes.
        for (double t = post.getStart(); t < post.getEnd(); t += 0.25) {
            bool covered = false;
            for (size_t j = 0; j < i; ++j)
                covered |= entries[j]->isActive(t);
            EXPECT_TRUE(covered) << post.getName() << " at " << t;
        }
    }
    // The title card opens the show with its trigger; the closing picture ends it and stops.
    bool thxAtStart = false;
    for (const auto& entry : entries)
        if (entry->getName() == "thx" && entry->isActive(0.0))
            for (const EffectTrigger& trigger : entry->getTriggers())
                thxAtStart |= trigger.getName() == "start" && trigger.getValue() == "thx" && trigger.getStart() < 1.0;
    EXPECT_TRUE(thxAtStart);
    bool endStops = false;
    for (const auto& entry : entries)
        if (entry->getName() == "the end" && entry->getEnd() == script->getLength())
            for (const EffectTrigger& trigger : entry->getTriggers())
                endStops |= trigger.getName() == "stop" && entry->getStart() + trigger.getStart() < entry->getEnd();
    EXPECT_TRUE(endStops);
}

TEST_F(DemoData, MeterKicksFallOnTheBeats)
{
    std::ifstream in(BEATS);
    ASSERT_TRUE(in) << BEATS;
    std::vector<double> beats;
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#')
            beats.push_back(std::atof(line.c_str()));
    ASSERT_FALSE(beats.empty());
    int kicks = 0;
    for (const auto& entry : script->getEntries())
        for (const EffectTrigger& trigger : entry->getTriggers()) {
            if (trigger.getName() != "setVU")
                continue;
            for (int k = 0; k < trigger.getRepeat(); ++k) {
                const double t = entry->getStart() + trigger.getStart() + k * trigger.getDelay();
                const double nearest = *std::min_element(beats.begin(), beats.end(), [t](double a, double b) {
                    return std::fabs(a - t) < std::fabs(b - t);
                });
                EXPECT_NEAR(nearest, t, 0.005);
                ++kicks;
            }
        }
    EXPECT_GT(kicks, 0);
}

TEST_F(DemoData, MusicCoversTheScriptAndEndsSoonAfter)
{
    ASSERT_EQ(mpg123_init(), MPG123_OK);
    int error = 0;
    mpg123_handle* handle = mpg123_new(nullptr, &error);
    ASSERT_NE(handle, nullptr);
    ASSERT_EQ(mpg123_open(handle, (DIST + "/quillmarsh.mp3").c_str()), MPG123_OK);
    long rate = 0;
    int channels = 0, encoding = 0;
    ASSERT_EQ(mpg123_getformat(handle, &rate, &channels, &encoding), MPG123_OK);
    ASSERT_EQ(mpg123_scan(handle), MPG123_OK);
    const off_t samples = mpg123_length(handle);
    mpg123_close(handle);
    mpg123_delete(handle);

    EXPECT_EQ(rate, 44100);
    EXPECT_EQ(channels, 2);
    const double duration = static_cast<double>(samples) / rate;
    EXPECT_GE(duration, script->getLength());
    EXPECT_LT(duration - script->getLength(), 5.0);
}

// The pictures are painted the same, byte for byte, on every run.
TEST(DemoGeneration, PicturesAreTheSameBytesOnEveryRun)
{
    const std::filesystem::path again = std::filesystem::path(QUILL_BINARY_DIR) / "demo-test-assets";
    std::filesystem::remove_all(again);
    // Run without a shell, its progress lines sent to /dev/null.
    const std::string tool = std::string(QUILL_BINARY_DIR) + "/tools/assetgen/assetgen";
    const std::string target = again.string();
    ASSERT_TRUE(runProgram({tool, target}, true)) << tool;
    auto bytes = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(again)) {
        if (!entry.is_regular_file())
            continue;
        const std::filesystem::path relative = std::filesystem::relative(entry.path(), again);
        SCOPED_TRACE(relative.string());
        EXPECT_EQ(bytes(entry.path()), bytes(std::filesystem::path(DATA) / relative));
        ++files;
    }
    EXPECT_GT(files, 0);
    std::filesystem::remove_all(again);
}

// The whole timeline runs offscreen from the archive, and every entry puts a picture on the
// frame: no effect throws, and the middle of every entry shows more than a flat colour.
TEST_F(DemoData, WholeTimelineRunsAndEveryEntryDraws)
{
    OffscreenStage stage(*archive);
    stage.buildEffects();
    stage.registerWith(*script);
    const Helper::Image32& frame = stage.getFrame();

    std::vector<double> checks;
    for (const auto& entry : script->getEntries())
        checks.push_back((entry->getStart() + entry->getEnd()) / 2);
    std::sort(checks.begin(), checks.end());

    const double fps = 25;
    size_t next = 0;
    for (long k = 0;; ++k) {
        const double t = k / fps;
        if (!script->update(t))
            break;
        while (next < checks.size() && checks[next] <= t) {
            std::set<uint32_t> colours;
            for (int y = 0; y < 256; y += 3)
                for (int x = 0; x < 512; x += 3)
                    colours.insert(pixelAt(frame, x, y) & 0x00FFFFFF);
            EXPECT_GT(colours.size(), 16u) << "flat frame at " << t;
            ++next;
        }
    }
    EXPECT_EQ(next, checks.size());
    EXPECT_GT(script->getTime(), script->getLength());
}

} // namespace
