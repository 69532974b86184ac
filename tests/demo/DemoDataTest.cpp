// Checks the generated demo data as the presentation will read it: the shipped archive, the
// timeline script against the effects, and the music against the script.
#include <gtest/gtest.h>

#include <mpg123.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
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
#include "support/Show.h"
#include "support/XmlParser.h"
#include "tests/common/RunProgram.h"
#include "timeline/DemoContext.h"
#include "timeline/Script.h"
#include "tools/musicgen/LoudnessMeter.h"

namespace {

const std::string DIST = std::string(QUILL_BINARY_DIR) + "/dist";
const std::string DATA = std::string(QUILL_BINARY_DIR) + "/data";
const std::string BEATS = std::string(QUILL_BINARY_DIR) + "/tools/data/beats.txt";

uint8_t alphaOf(uint32_t pixel) { return static_cast<uint8_t>(pixel >> 24); }

uint32_t pixelAt(const Helper::Image32& image, int x, int y) { return image.getRow(y)[x]; }

// Sum of the red, green and blue differences of two pixels.
int colourDistance(uint32_t a, uint32_t b)
{
    int sum = 0;
    for (int shift = 0; shift < 24; shift += 8)
        sum += std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255));
    return sum;
}

// Which trigger names each effect acts on.
const std::map<std::string, std::set<std::string>> TRIGGERS = {
    {"background", {"color"}},
    {"grid", {"color"}},
    {"tunnel", {"fade"}},
    {"water", {"stopdrip"}},
    {"munscroll", {"mun", "scroll"}},
    {"stars", {"mode"}},
    {"credz", {"picadd", "mode"}},
    {"amiga1", {"mode"}},
    {"invert", {"mode"}},
    {"endscroll", {"text"}},
    {"vumeter", {"setVU"}},
    {"credits", {"zoom"}},
    {"thx", {"start"}},
    {"the end", {"stop"}},
};

// The generator's beat list: the time of every beat and the section it belongs to.
struct BeatList {
    std::vector<double> times;
    std::vector<std::string> sections;

    double nearest(double t) const
    {
        return *std::min_element(times.begin(), times.end(),
                                 [t](double a, double b) { return std::fabs(a - t) < std::fabs(b - t); });
    }
    // [first, last beat + one beat) of a section, in seconds.
    std::pair<double, double> span(const std::string& section) const
    {
        double first = -1, last = -1;
        for (size_t i = 0; i < times.size(); ++i)
            if (sections[i] == section) {
                first = first < 0 ? times[i] : first;
                last = times[i];
            }
        return {first, last + 0.5};
    }
};

BeatList readBeats()
{
    BeatList list;
    std::ifstream in(BEATS);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        double time = 0;
        int bar = 0, beat = 0;
        std::string section;
        fields >> time >> bar >> beat >> section;
        list.times.push_back(time);
        list.sections.push_back(section);
    }
    return list;
}

// The shipped music decoded to interleaved stereo floats, once for all tests.
const std::vector<float>& decodedMusic()
{
    static const std::vector<float> samples = [] {
        std::vector<float> out;
        if (mpg123_init() != MPG123_OK)
            return out;
        int error = 0;
        mpg123_handle* handle = mpg123_new(nullptr, &error);
        if (!handle)
            return out;
        mpg123_format_none(handle);
        mpg123_format(handle, 44100, MPG123_STEREO, MPG123_ENC_FLOAT_32);
        if (mpg123_open(handle, (DIST + "/quillmarsh.mp3").c_str()) == MPG123_OK) {
            std::vector<unsigned char> buffer(1 << 16);
            size_t done = 0;
            int result;
            while ((result = mpg123_read(handle, buffer.data(), buffer.size(), &done)) == MPG123_OK ||
                   result == MPG123_NEW_FORMAT || (result == MPG123_DONE && done > 0)) {
                const float* floats = reinterpret_cast<const float*>(buffer.data());
                out.insert(out.end(), floats, floats + done / sizeof(float));
                if (result == MPG123_DONE)
                    break;
            }
            mpg123_close(handle);
        }
        mpg123_delete(handle);
        return out;
    }();
    return samples;
}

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
        {"vu-meter/staplar.png", 512, 1, 512, 256, false},
        {"credits/man64x64.tga", 64, 64, 512, 256, false},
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
        return colourDistance(pixelAt(texture, x0, y0), pixelAt(texture, x1, y1));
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

// The tunnel wraps its texture in both directions: each edge continues into the opposite one as
// smoothly as neighbouring texels inside do on average, and neighbours inside change gently,
// since near the frame's edge one texel row is drawn as a ring up to 16 pixels deep.
TEST_F(DemoData, TunnelTextureMeetsItselfAtOppositeEdgesAndChangesGently)
{
    Helper::Image32 texture;
    archive->loadImage(texture, "tunnel/tunnel.jpg");
    ASSERT_EQ(texture.getWidth(), 256);
    ASSERT_EQ(texture.getHeight(), 256);
    auto difference = [&](int x0, int y0, int x1, int y1) {
        return colourDistance(pixelAt(texture, x0, y0), pixelAt(texture, x1, y1));
    };
    double insideX = 0, insideY = 0, acrossX = 0, acrossY = 0;
    for (int i = 0; i < 256; ++i) {
        for (int j = 0; j < 255; ++j) {
            insideX += difference(j, i, j + 1, i);
            insideY += difference(i, j, i, j + 1);
        }
        acrossX += difference(255, i, 0, i);
        acrossY += difference(i, 255, i, 0);
    }
    insideX /= 255 * 256;
    insideY /= 255 * 256;
    acrossX /= 256;
    acrossY /= 256;
    std::printf("tunnel texture: mean neighbour difference inside %.1f x %.1f, across the wrap %.1f x %.1f\n", insideX,
                insideY, acrossX, acrossY);
    // A little room for the JPEG's blocks, which do not wrap.
    EXPECT_LE(acrossX, insideX * 1.5 + 2);
    EXPECT_LE(acrossY, insideY * 1.5 + 2);
    // Sum of three channels: under 12 means about 4 levels a channel from texel to texel.
    EXPECT_LT(insideY, 12.0);
}

// The rotozoomer lays a window of the tile picture's width x height (in tile pixels) over the
// frame, scaled by its zoom (0.7 at rest): no tile pixel may cover more than 4 x 4 frame pixels.
TEST_F(DemoData, PlaneTileIsMadeForItsMagnification)
{
    Helper::Image32 tile;
    archive->loadImage(tile, "credits/man64x64.tga");
    const double restingZoom = 0.7;
    const double across = Show::FRAME_WIDTH / (tile.getWidth() * restingZoom);
    const double down = Show::FRAME_HEIGHT / (tile.getHeight() * restingZoom);
    std::printf("plane: a tile pixel covers %.2f x %.2f frame pixels at rest\n", across, down);
    EXPECT_LE(across, 4.0);
    EXPECT_LE(down, 4.0);
    // The tile itself is read as the first 64 x 64 pixels in memory order: the picture repeats
    // it, so every 4096th pixel is the same.
    const uint32_t* pixels = tile.getPixels();
    const int count = tile.getWidth() * tile.getHeight();
    for (int i = 4096; i < count; i += 997)
        EXPECT_EQ(pixels[i] & 0xFFFFFF, pixels[i % 4096] & 0xFFFFFF) << i;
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

// One effect object serves all entries of its name, so two of them at once would step its state
// twice a frame; and every attribute in the script is one the timeline or its reader uses (the
// timeline ignores the others silently, so a misspelt one would change nothing).
TEST_F(DemoData, NoEffectRunsTwiceAtOnceAndEveryAttributeIsRead)
{
    const auto& entries = script->getEntries();
    for (size_t i = 0; i < entries.size(); ++i) {
        for (size_t j = i + 1; j < entries.size(); ++j) {
            if (entries[i]->getName() == entries[j]->getName()) {
                EXPECT_TRUE(entries[i]->getEnd() <= entries[j]->getStart() ||
                            entries[j]->getEnd() <= entries[i]->getStart())
                    << entries[i]->getName() << " at " << entries[i]->getStart() << " and " << entries[j]->getStart();
            }
        }
    }
    const std::map<std::string, std::set<std::string>> read = {
        {"script", {"tempo"}},
        {"note", {"text"}},
        {"effect", {"name", "start", "end"}},
        {"attribute", {"name", "value"}},
        {"trigger", {"name", "value", "start", "repeat", "delay"}},
    };
    int elements = 0;
    std::vector<const Helper::XmlParser*> pending = {&parser};
    while (!pending.empty()) {
        const Helper::XmlParser& element = *pending.back();
        pending.pop_back();
        ++elements;
        const auto known = read.find(element.getName());
        ASSERT_NE(known, read.end()) << "element " << element.getName();
        for (const auto& [name, value] : element.getTag().getAttributes())
            EXPECT_TRUE(known->second.count(name)) << element.getName() << " " << name << "=\"" << value << "\"";
        for (int32_t k = 0; k < element.getChildCount(); ++k)
            pending.push_back(&element.getChild(k));
    }
    EXPECT_GT(elements, static_cast<int>(entries.size()));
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
    for (const char* word :
         {"fade", "stopdrip", "mun", "scroll", "mode", "text", "setVU", "zoom", "picadd", "start", "stop", "color"})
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
    // The group's band opens the show ("presents"); the title card rises after it, not before,
    // and the closing picture ends the show and stops.
    double bandEnd = -1, cardRises = -1;
    for (const auto& entry : entries) {
        if (entry->getName() == "amiga1" && entry->isActive(0.0))
            bandEnd = entry->getEnd();
        if (entry->getName() == "thx")
            for (const EffectTrigger& trigger : entry->getTriggers())
                if (trigger.getName() == "start" && trigger.getValue() == "thx" && cardRises < 0)
                    cardRises = entry->getStart() + std::max(0.0, trigger.getStart());
    }
    ASSERT_GT(bandEnd, 0) << "the band opens the show";
    ASSERT_GE(cardRises, 0) << "the title card is shown";
    EXPECT_GE(cardRises, bandEnd);
    EXPECT_LT(cardRises, 20.0);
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

// Cards, cuts and flashes land on the music's beats: every entry starts and ends on a beat of the
// generator's list and every trigger fires on one, within 20 ms, while its entry is active. A few
// moments are meant to fall between beats; they are listed here with the reason.
TEST_F(DemoData, EveryEntryBoundaryAndTriggerFallsOnABeat)
{
    const BeatList beats = readBeats();
    ASSERT_FALSE(beats.times.empty()) << BEATS;
    struct Exception {
        std::string effect, what; // what: "start", "end" or a trigger name
        double time;
        std::string reason;
    };
    // None at present: a moment meant to fall between beats (a slow fade, say) goes here with
    // its reason.
    const std::vector<Exception> allowed = {};
    auto excused = [&](const std::string& effect, const std::string& what, double time) {
        for (const Exception& e : allowed)
            if (e.effect == effect && e.what == what && std::fabs(e.time - time) < 1e-6)
                return true;
        return false;
    };
    auto onBeat = [&](double t) { return std::fabs(beats.nearest(t) - t) <= 0.020; };
    int checked = 0;
    for (const auto& entry : script->getEntries()) {
        const std::string& name = entry->getName();
        using Moment = std::pair<std::string, double>;
        for (const auto& [what, t] : {Moment{"start", entry->getStart()}, Moment{"end", entry->getEnd()}}) {
            EXPECT_TRUE(onBeat(t) || excused(name, what, t)) << name << " " << what << " at " << t;
            ++checked;
        }
        for (const EffectTrigger& trigger : entry->getTriggers())
            for (int k = 0; k < trigger.getRepeat(); ++k) {
                const double t = entry->getStart() + std::max(0.0, trigger.getStart() + k * trigger.getDelay());
                EXPECT_LT(t, entry->getEnd()) << name << " / " << trigger.getName() << " would never fire";
                EXPECT_TRUE(onBeat(t) || excused(name, trigger.getName(), t))
                    << name << " / " << trigger.getName() << " at " << t;
                ++checked;
            }
    }
    EXPECT_GT(checked, 100);
}

// The script states the music's tempo, and it is the tempo of the beat list.
TEST_F(DemoData, ScriptTempoIsTheTempoOfTheBeats)
{
    const BeatList beats = readBeats();
    ASSERT_GT(beats.times.size(), 2u);
    const double tempo = std::atof(parser.findAttribute("tempo").c_str());
    EXPECT_NEAR(60.0 / tempo, beats.times[1] - beats.times[0], 1e-3) << parser.findAttribute("tempo");
    EXPECT_NEAR(beats.times.back() - beats.times.front(), (beats.times.size() - 1) * 60.0 / tempo, 1e-2);
}

// The show ends with the music: the last entry within half a second of the music's last sample,
// and before it, since the music's clock stops at its end and the show ends only once the
// clock has passed the last entry.
TEST_F(DemoData, ScriptEndsWithTheMusic)
{
    const std::vector<float>& music = decodedMusic();
    ASSERT_FALSE(music.empty());
    const double duration = static_cast<double>(music.size() / 2) / 44100;
    EXPECT_NEAR(script->getLength(), duration, 0.5);
    EXPECT_LT(script->getLength(), duration - 0.1);
}

TEST(DemoMusic, LoudnessNearTargetPeaksUnderTheCeilingAndFadesToSilence)
{
    const std::vector<float>& music = decodedMusic();
    ASSERT_GT(music.size(), 2u * 44100 * 60);
    const size_t frames = music.size() / 2;
    const LoudnessMeter meter(44100);
    EXPECT_NEAR(meter.integrated(music), -14.0, 1.0);
    // Decoded, as the listener gets it: below -1 dBFS, so nothing clips.
    EXPECT_LT(LoudnessMeter::samplePeakDb(music, 0, frames), -1.0);
    // The last two seconds have faded out.
    EXPECT_LT(LoudnessMeter::samplePeakDb(music, frames - 2 * 44100, 2 * 44100), -40.0);
    // ...but the second before them still rings with the last chord.
    EXPECT_GT(LoudnessMeter::samplePeakDb(music, frames - 4 * 44100, 44100), -30.0);
}

// The drop is louder than the theme, and the break and intro are the quiet ones.
TEST(DemoMusic, SectionsHaveTheirOwnLevels)
{
    const std::vector<float>& music = decodedMusic();
    const BeatList beats = readBeats();
    ASSERT_FALSE(music.empty());
    const LoudnessMeter meter(44100);
    auto loudness = [&](const std::string& section) {
        const auto [from, to] = beats.span(section);
        EXPECT_GE(from, 0) << section;
        return meter.integrated(music, static_cast<size_t>(from * 44100), static_cast<size_t>((to - from) * 44100));
    };
    const double theme = loudness("theme"), drop = loudness("drop");
    EXPECT_GT(drop, theme + 1.5);
    EXPECT_LT(loudness("break"), theme - 3.0);
    EXPECT_LT(loudness("intro"), theme - 3.0);
}

// Inside every section longer than 16 s the music varies every 8 bars: the loudness of its
// 4-second stretches (two bars) spans at least 2 LU.
TEST(DemoMusic, LongSectionsBreatheEveryEightBars)
{
    const std::vector<float>& music = decodedMusic();
    const BeatList beats = readBeats();
    ASSERT_FALSE(music.empty());
    const LoudnessMeter meter(44100);
    int sections = 0;
    for (const char* section : {"intro", "groove", "theme", "break", "drop", "outro"}) {
        const auto [from, to] = beats.span(section);
        ASSERT_GE(from, 0) << section;
        if (to - from <= 16.0)
            continue;
        double quietest = 0, loudest = -1000;
        for (double t = from; t + 4.0 <= to + 1e-9; t += 4.0) {
            const double lufs = meter.integrated(music, static_cast<size_t>(t * 44100), 4 * 44100);
            quietest = std::min(quietest, lufs);
            loudest = std::max(loudest, lufs);
        }
        std::printf("%s: 4-s loudness %.1f .. %.1f LUFS (%.1f LU)\n", section, quietest, loudest, loudest - quietest);
        EXPECT_GE(loudest - quietest, 2.0) << section;
        ++sections;
    }
    EXPECT_EQ(sections, 3); // groove, theme and drop
}

// When the curved scroller's line has left its band: the text enters 320 columns of margin
// after the entry's start and moves 100 columns a second through the 320-column window, but the
// band shows only the window's columns its table reaches (trunc(atan(...) x 50.955 + 160) stays
// within 89..229), so the last letter is gone once it passes the leftmost of them.
double endScrollLeavesBand(const EffectEntry& entry, int textWidth)
{
    int leftmost = 320;
    for (int i = 0; i < 512; ++i) {
        const double a = std::atan((i - 256) * static_cast<double>(0.019625f));
        leftmost = std::min(leftmost, static_cast<int>(a * 50.955413818359375 + 160.0));
    }
    return entry.getStart() + (textWidth + 320 - leftmost) / 100.0;
}

// The curved scroller's last letters leave the band before the closing picture starts.
TEST_F(DemoData, EndScrollerFinishesBeforeTheEnd)
{
    Helper::BitmapFont font(*archive, 2);
    double closing = script->getLength();
    for (const auto& entry : script->getEntries())
        if (entry->getName() == "the end")
            closing = std::min(closing, entry->getStart());
    int texts = 0;
    for (const auto& entry : script->getEntries()) {
        if (entry->getName() != "endscroll")
            continue;
        EXPECT_LE(entry->getEnd(), closing);
        for (const EffectTrigger& trigger : entry->getTriggers()) {
            if (trigger.getName() != "text")
                continue;
            const double gone = endScrollLeavesBand(*entry, font.getTextWidth(trigger.getValue()));
            EXPECT_LE(gone, entry->getEnd()) << trigger.getValue();
            EXPECT_GE(trigger.getStart(), 0.0);
            ++texts;
        }
    }
    EXPECT_GT(texts, 0);
}

// ...and the band is never empty before then: the last letters leave it within the last half
// second of the entry, as the closing picture starts.
TEST_F(DemoData, EndScrollerIsFilledToTheEnd)
{
    Helper::BitmapFont font(*archive, 2);
    int texts = 0;
    for (const auto& entry : script->getEntries())
        for (const EffectTrigger& trigger : entry->getTriggers())
            if (entry->getName() == "endscroll" && trigger.getName() == "text") {
                const double gone = endScrollLeavesBand(*entry, font.getTextWidth(trigger.getValue()));
                std::printf("end scroller: text %d pixels, gone at %.2f s, entry ends %.2f s\n",
                            font.getTextWidth(trigger.getValue()), gone, entry->getEnd());
                EXPECT_GE(gone, entry->getEnd() - 0.5);
                ++texts;
            }
    EXPECT_EQ(texts, 1);
}

// A scene of the second half that reuses an effect of the first half is staged differently:
// the effects around it at its midpoint are not the same set.
TEST_F(DemoData, SecondHalfDoesNotRepeatAFirstHalfScene)
{
    const double half = script->getLength() / 2;
    auto company = [&](double t) {
        std::set<std::string> names;
        for (const auto& entry : script->getEntries())
            if (entry->isActive(t))
                names.insert(entry->getName());
        return names;
    };
    for (const auto& late : script->getEntries()) {
        if (late->getStart() < half)
            continue;
        const std::set<std::string> lateScene = company((late->getStart() + late->getEnd()) / 2);
        for (const auto& early : script->getEntries())
            if (early->getEnd() <= half && early->getName() == late->getName()) {
                EXPECT_NE(company((early->getStart() + early->getEnd()) / 2), lateScene)
                    << late->getName() << " at " << late->getStart() << " repeats the scene at " << early->getStart();
            }
    }
}

// The show's scenes, as its sections and their halves divide it.
struct Scene {
    double from, to;
};
const std::vector<Scene> SCENES = {{0, 8},   {8, 16},   {16, 32},   {32, 48},   {48, 68},    {68, 80},
                                   {80, 96}, {96, 112}, {112, 128}, {128, 140}, {140, 147.5}};

// The pictures each effect reads, from the effects' own lists.
std::map<std::string, std::set<std::string>> picturesOfEffects()
{
    std::map<std::string, std::set<std::string>> picturesOf;
    for (const EffectRoster::Slot& slot : EffectRoster::standard().slots)
        picturesOf[slot.name] = std::set<std::string>(slot.pictures.begin(), slot.pictures.end());
    return picturesOf;
}

// The effects a scene runs and the pictures they show. The slideshow's pictures depend on its
// mode: the cards in the fading modes, the group's logo in the sliding ones.
struct SceneContent {
    std::set<std::string> effects, pictures;
};

SceneContent contentOf(const Script& script, const Scene& scene,
                       const std::map<std::string, std::set<std::string>>& picturesOf)
{
    SceneContent content;
    for (const auto& entry : script.getEntries()) {
        if (entry->getEnd() <= scene.from || entry->getStart() >= scene.to)
            continue;
        content.effects.insert(entry->getName());
        const std::set<std::string>& read = picturesOf.at(entry->getName());
        if (entry->getName() != "credz") {
            content.pictures.insert(read.begin(), read.end());
            continue;
        }
        bool slides = false;
        for (const EffectTrigger& trigger : entry->getTriggers())
            slides |= trigger.getName() == "mode" && (trigger.getValue() == "2" || trigger.getValue() == "3");
        for (const std::string& picture : read)
            if (slides == (picture == "credz/plorn.png"))
                content.pictures.insert(picture);
    }
    return content;
}

// No two scenes show the same effects, nor the same pictures.
TEST_F(DemoData, EveryScenesEffectsAndPicturesAreItsOwn)
{
    const auto picturesOf = picturesOfEffects();
    std::vector<std::set<std::string>> effects, pictures;
    for (const Scene& scene : SCENES) {
        const SceneContent content = contentOf(*script, scene, picturesOf);
        for (size_t k = 0; k < effects.size(); ++k) {
            EXPECT_NE(effects[k], content.effects)
                << "scene " << scene.from << " repeats the effects of " << SCENES[k].from;
            EXPECT_NE(pictures[k], content.pictures)
                << "scene " << scene.from << " repeats the pictures of " << SCENES[k].from;
        }
        effects.push_back(content.effects);
        pictures.push_back(content.pictures);
    }
    // The drop opens with effects and pictures the show has not shown before.
    const size_t drop = 7;
    ASSERT_EQ(SCENES[drop].from, 96);
    for (size_t k = 0; k < drop; ++k) {
        EXPECT_NE(effects[k], effects[drop]);
        for (const std::string& picture : pictures[drop])
            EXPECT_FALSE(pictures[k].count(picture)) << picture << " was shown from " << SCENES[k].from;
    }
    EXPECT_FALSE(pictures[drop].empty());
}

// Pixels of a picture that can show on the frame: mostly opaque and not black (black adds
// nothing where an effect adds its picture). A picture with no opaque pixel at all is one its
// effect copies whole, so its alpha does not count.
long showingPixels(const Helper::Image32& picture)
{
    long opaque = 0, lit = 0, litAnyAlpha = 0;
    for (int y = 0; y < picture.getHeight(); ++y) {
        const uint32_t* row = picture.getRow(y);
        for (int x = 0; x < picture.getWidth(); ++x) {
            const bool notBlack = ((row[x] >> 16) & 255) > 16 || ((row[x] >> 8) & 255) > 16 || (row[x] & 255) > 16;
            opaque += alphaOf(row[x]) >= 128;
            lit += alphaOf(row[x]) >= 128 && notBlack;
            litAnyAlpha += notBlack;
        }
    }
    return opaque > 0 ? lit : litAnyAlpha;
}

// A scene's leading pictures are those with the most pixels that show (the slideshow's cards
// tie). No scene leads with a picture that another scene of the first half shows: the second
// half does not bring back an early scene's main picture, and the early scenes keep theirs.
TEST_F(DemoData, NoSceneLeadsWithAPictureOfAnotherFirstHalfScene)
{
    const auto picturesOf = picturesOfEffects();
    std::map<std::string, long> showing;
    std::vector<SceneContent> contents;
    for (const Scene& scene : SCENES) {
        contents.push_back(contentOf(*script, scene, picturesOf));
        for (const std::string& picture : contents.back().pictures)
            if (!showing.count(picture)) {
                Helper::Image32 image;
                archive->loadImage(image, picture);
                showing[picture] = showingPixels(image);
            }
    }
    const double half = script->getLength() / 2;
    for (size_t s = 0; s < SCENES.size(); ++s) {
        long most = 0;
        for (const std::string& picture : contents[s].pictures)
            most = std::max(most, showing[picture]);
        std::set<std::string> leading;
        for (const std::string& picture : contents[s].pictures)
            if (showing[picture] == most)
                leading.insert(picture);
        std::printf("scene %g-%g leads with %s (%ld pixels)\n", SCENES[s].from, SCENES[s].to,
                    leading.empty() ? "no picture" : leading.begin()->c_str(), most);
        for (size_t f = 0; f < SCENES.size(); ++f) {
            if (f == s || SCENES[f].from >= half)
                continue;
            for (const std::string& picture : leading)
                EXPECT_FALSE(contents[f].pictures.count(picture))
                    << "scene " << SCENES[s].from << " leads with " << picture << ", shown from " << SCENES[f].from;
        }
    }
}

// Mean brightness of a frame (luma 0..255 from every other pixel of every other row).
double meanLuma(const Helper::Image32& frame)
{
    double sum = 0;
    int count = 0;
    for (int y = 0; y < frame.getHeight(); y += 2) {
        const uint32_t* row = frame.getRow(y);
        for (int x = 0; x < frame.getWidth(); x += 2, ++count)
            sum += 0.299 * ((row[x] >> 16) & 255) + 0.587 * ((row[x] >> 8) & 255) + 0.114 * (row[x] & 255);
    }
    return sum / count;
}

// Rendered as the player draws it (50 frames a second from the start), in one pass: the
// brightness follows the music (no second of the theme is darker than the break, the drop's
// first half is the brightest scene, its second half outshines every scene outside the drop), the
// show never strobes, the intro's progress line is drawn with no gap wider than two pixels, and
// the flares keep a colour at their cores.
TEST_F(DemoData, BrightnessFollowsTheMusic)
{
    OffscreenStage stage(*archive);
    stage.buildEffects();
    stage.registerWith(*script);
    const Helper::Image32& frame = stage.getFrame();
    const double fps = 50;
    std::vector<double> luma;
    int lineGap = -1;
    long flatWhite = 0;
    for (long k = 0;; ++k) {
        const double t = k / fps;
        if (!script->update(t))
            break;
        luma.push_back(meanLuma(frame));
        if (t >= 68 && t < 80) {
            // The flares snake under the quills' veil there: their cores take its colour, so no
            // pixel is a flat white (all three channels at 240 or more).
            for (int y = 0; y < 256; ++y) {
                const uint32_t* row = frame.getRow(y);
                for (int x = 0; x < 512; ++x)
                    flatWhite += ((row[x] >> 16) & 255) >= 240 && ((row[x] >> 8) & 255) >= 240 && (row[x] & 255) >= 240;
            }
        }
        if (k == static_cast<long>(6.9 * fps)) {
            // The line has reached about 490 columns: the longest run without its colour.
            const uint32_t* row = frame.getRow(10);
            int gap = 0;
            lineGap = 0;
            for (int x = 0; x < 480; ++x) {
                gap = (row[x] & 0xFFFFFF) == 16040274 ? 0 : gap + 1;
                lineGap = std::max(lineGap, gap);
            }
        }
    }
    auto mean = [&](double from, double to) {
        double sum = 0;
        int count = 0;
        for (long k = static_cast<long>(from * fps); k < static_cast<long>(to * fps) && k < (long)luma.size();
             ++k, ++count)
            sum += luma[k];
        return count ? sum / count : 0.0;
    };
    const double breakLuma = mean(80, 96);
    double darkestThemeSecond = 255;
    for (double t = 48; t + 1 <= 68; t += 0.5)
        darkestThemeSecond = std::min(darkestThemeSecond, mean(t, t + 1));
    std::printf("mean luma per scene:");
    for (const Scene& scene : SCENES)
        std::printf(" %g-%g %.1f", scene.from, scene.to, mean(scene.from, scene.to));
    std::printf("\ntheme: darkest second %.1f, scene mean %.1f; break %.1f; progress line gap %d\n", darkestThemeSecond,
                mean(48, 68), breakLuma, lineGap);
    EXPECT_GT(darkestThemeSecond, breakLuma);
    for (const Scene& scene : SCENES) {
        if (scene.from != 96) {
            EXPECT_GT(mean(96, 112), mean(scene.from, scene.to)) << "scene from " << scene.from;
        }
    }
    EXPECT_GE(lineGap, 0);
    EXPECT_LE(lineGap, 2);
    std::printf("flat white pixels while the flares run under the veil: %ld\n", flatWhite);
    EXPECT_EQ(flatWhite, 0);
    for (const Scene& scene : SCENES) {
        if (scene.from < 96 || scene.from >= 128) {
            EXPECT_GT(mean(112, 128), mean(scene.from, scene.to)) << "scene from " << scene.from;
        }
    }
    // A swing is the mean brightness moving a tenth of its range (25.5 levels) away from its
    // last turning point, against the previous swing; a light/dark flash is two of them. No
    // second holds more than three flashes.
    std::vector<double> swings;
    double turn = luma.empty() ? 0 : luma[0];
    int direction = 0;
    for (size_t k = 1; k < luma.size(); ++k) {
        if ((direction >= 0 && luma[k] > turn) || (direction <= 0 && luma[k] < turn && direction != 0))
            turn = luma[k];
        else if (std::fabs(luma[k] - turn) >= 25.5) {
            direction = luma[k] > turn ? 1 : -1;
            turn = luma[k];
            swings.push_back(k / fps);
        }
    }
    size_t busiest = 0;
    double busiestAt = 0;
    for (size_t i = 0; i < swings.size(); ++i) {
        const size_t within =
            std::lower_bound(swings.begin(), swings.end(), swings[i] + 1.0) - swings.begin() - static_cast<long>(i);
        if (within > busiest) {
            busiest = within;
            busiestAt = swings[i];
        }
    }
    std::printf("light/dark swings: %zu in the show, at most %zu in a second (from %.2f s)\n", swings.size(), busiest,
                busiestAt);
    EXPECT_LE(busiest, 6u) << "from " << busiestAt << " s";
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

// The music and its beat list are the same bytes on every run: the loudness levelling and the
// limiter must not depend on anything but the score.
TEST(DemoGeneration, MusicIsTheSameBytesOnEveryRun)
{
    const std::filesystem::path again = std::filesystem::path(QUILL_BINARY_DIR) / "demo-test-music";
    std::filesystem::remove_all(again);
    std::filesystem::create_directories(again);
    const std::string tool = std::string(QUILL_BINARY_DIR) + "/tools/musicgen/musicgen";
    ASSERT_TRUE(runProgram({tool, (again / "quillmarsh.mp3").string(), (again / "beats.txt").string()}, true)) << tool;
    auto bytes = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string music = bytes(again / "quillmarsh.mp3");
    EXPECT_GT(music.size(), 100000u);
    EXPECT_TRUE(music == bytes(std::filesystem::path(DATA) / "quillmarsh.mp3"));
    EXPECT_EQ(bytes(again / "beats.txt"), bytes(BEATS));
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
