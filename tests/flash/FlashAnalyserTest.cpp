#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "flash/FlashAnalyser.h"
#include "support/Exception.h"
#include "support/Image32.h"

namespace {

constexpr int WIDTH = 50;
constexpr int HEIGHT = 20;
constexpr int FPS = 60;
// Six seconds of flashing, then one still second in which the counts run down.
constexpr int FLASHING_FRAMES = 6 * FPS;
constexpr int FRAMES = 7 * FPS;

constexpr uint32_t BLACK = 0xFF000000;
constexpr uint32_t WHITE = 0xFFFFFFFF;
constexpr uint32_t RED = 0xFFFF0000;
// The grey as bright as pure red (relative luminance 0.212 against 0.213).
constexpr uint32_t RED_GREY = 0xFF7F7F7F;
// Linear 0.871: a flash from it to white changes enough, but its darker state is too bright.
constexpr uint32_t LIGHT_GREY = 0xFFF0F0F0;

void fill(Helper::Image32& image, int columns, uint32_t colour, uint32_t rest)
{
    for (int y = 0; y < HEIGHT; ++y) {
        uint32_t* row = image.getRow(y);
        for (int x = 0; x < WIDTH; ++x)
            row[x] = x < columns ? colour : rest;
    }
}

// Frame k of a flash of `transitions` changes a second: off (first colour) at the start, the
// state held after the flashing seconds.
bool flashOn(int transitions, int k)
{
    const int held = k < FLASHING_FRAMES ? k : FLASHING_FRAMES - 1;
    return (transitions * held / FPS) % 2 == 1;
}

using Painter = std::function<void(Helper::Image32&, int)>;

Painter flash(int transitions, uint32_t off, uint32_t on, int columns = WIDTH)
{
    return [=](Helper::Image32& image, int k) { fill(image, columns, flashOn(transitions, k) ? on : off, off); };
}

// A grey that ramps from black to white in one second and back in the next, over and over.
Painter ramp()
{
    return [](Helper::Image32& image, int k) {
        const int held = k < FLASHING_FRAMES ? k : FLASHING_FRAMES - 1;
        const int phase = held % (2 * FPS);
        const int step = phase <= FPS ? phase : 2 * FPS - phase;
        const uint32_t level = static_cast<uint32_t>((255 * step + FPS / 2) / FPS);
        fill(image, WIDTH, 0xFF000000 | level << 16 | level << 8 | level, 0);
    };
}

struct Stretch {
    int first;
    int last;
    FlashResult result;
};

const std::vector<Stretch> ALL_PASS{{0, FRAMES - 1, FLASH_PASS}};

struct FlashCase {
    const char* name;
    Painter paint;
    std::vector<Stretch> luminance;
    std::vector<Stretch> red;
};

// Expected results worked out by hand from the toggle frames: an f Hz flash toggles 2f times a
// second, frame k counts the toggles of frames k-59..k; four to six warn, more fail, and a
// warning with more than 240 frames (4 s) at the warning level or above within the last five
// seconds is an extended failure; so is the warning that follows a long failure.
const std::vector<FlashCase> CASES = {
    // Toggles at 15, 30, 45, ...: the fourth lands on frame 60.
    {"white/black 2 Hz",
     flash(4, BLACK, WHITE),
     {{0, 59, FLASH_PASS}, {60, 299, FLASH_WARNING}, {300, 359, FLASH_EXTENDED_FAILURE}, {360, 419, FLASH_PASS}},
     ALL_PASS},
    // Toggles every 10 frames: the fourth on frame 40; after the last (350) the counts fall under four at 380.
    {"white/black 3 Hz",
     flash(6, BLACK, WHITE),
     {{0, 39, FLASH_PASS}, {40, 279, FLASH_WARNING}, {280, 379, FLASH_EXTENDED_FAILURE}, {380, 419, FLASH_PASS}},
     ALL_PASS},
    // Toggles at 8, 15, 23, 30, ...: four by frame 30, seven by 53.
    {"white/black 4 Hz",
     flash(8, BLACK, WHITE),
     {{0, 29, FLASH_PASS},
      {30, 52, FLASH_WARNING},
      {53, 367, FLASH_FAILURE},
      {368, 389, FLASH_EXTENDED_FAILURE},
      {390, 419, FLASH_PASS}},
     ALL_PASS},
    // Toggles at 4, 8, 12, 15, ...: four by frame 15, seven by 27.
    {"white/black 8 Hz",
     flash(16, BLACK, WHITE),
     {{0, 14, FLASH_PASS},
      {15, 26, FLASH_WARNING},
      {27, 393, FLASH_FAILURE},
      {394, 404, FLASH_EXTENDED_FAILURE},
      {405, 419, FLASH_PASS}},
     ALL_PASS},
    // Five toggles a second: a warning for ever, extended from its 241st frame.
    {"white/black 2.5 Hz",
     flash(5, BLACK, WHITE),
     {{0, 47, FLASH_PASS}, {48, 287, FLASH_WARNING}, {288, 371, FLASH_EXTENDED_FAILURE}, {372, 419, FLASH_PASS}},
     ALL_PASS},
    // Pure red on black changes the luminance by 0.21 too.
    {"red/black 4 Hz",
     flash(8, BLACK, RED),
     {{0, 29, FLASH_PASS},
      {30, 52, FLASH_WARNING},
      {53, 367, FLASH_FAILURE},
      {368, 389, FLASH_EXTENDED_FAILURE},
      {390, 419, FLASH_PASS}},
     {{0, 29, FLASH_PASS},
      {30, 52, FLASH_WARNING},
      {53, 367, FLASH_FAILURE},
      {368, 389, FLASH_EXTENDED_FAILURE},
      {390, 419, FLASH_PASS}}},
    // Red against a grey as bright: only the red counts.
    {"red/grey 4 Hz",
     flash(8, RED_GREY, RED),
     ALL_PASS,
     {{0, 29, FLASH_PASS},
      {30, 52, FLASH_WARNING},
      {53, 367, FLASH_FAILURE},
      {368, 389, FLASH_EXTENDED_FAILURE},
      {390, 419, FLASH_PASS}}},
    // 10 of 50 columns: under a quarter of the picture.
    {"20 % of the frame at 8 Hz", flash(16, BLACK, WHITE, 10), ALL_PASS, ALL_PASS},
    // 15 of 50 columns: more than a quarter.
    {"30 % of the frame at 8 Hz",
     flash(16, BLACK, WHITE, 15),
     {{0, 14, FLASH_PASS},
      {15, 26, FLASH_WARNING},
      {27, 393, FLASH_FAILURE},
      {394, 404, FLASH_EXTENDED_FAILURE},
      {405, 419, FLASH_PASS}},
     ALL_PASS},
    // Both states above 0.8: no transition however fast.
    {"light grey/white 8 Hz", flash(16, LIGHT_GREY, WHITE), ALL_PASS, ALL_PASS},
    {"slow ramp", ramp(), ALL_PASS, ALL_PASS},
};

FlashResult expected(const std::vector<Stretch>& stretches, int frame)
{
    for (const Stretch& stretch : stretches)
        if (frame >= stretch.first && frame <= stretch.last)
            return stretch.result;
    ADD_FAILURE() << "no stretch holds frame " << frame;
    return FLASH_PASS;
}

std::vector<FlashAnalyser::Frame> analyse(const Painter& paint, int frames = FRAMES)
{
    FlashAnalyser analyser;
    Helper::Image32 image(WIDTH, HEIGHT);
    std::vector<FlashAnalyser::Frame> results;
    for (int k = 0; k < frames; ++k) {
        paint(image, k);
        results.push_back(analyser.add(image, static_cast<double>(k) / FPS));
    }
    return results;
}

TEST(FlashAnalyserTest, SyntheticSequencesGiveTheExpectedResultFrameByFrame)
{
    for (const FlashCase& flashCase : CASES) {
        SCOPED_TRACE(flashCase.name);
        const std::vector<FlashAnalyser::Frame> results = analyse(flashCase.paint);
        int luminanceMisses = 0, redMisses = 0;
        for (int k = 0; k < FRAMES; ++k) {
            if (results[k].luminance.result != expected(flashCase.luminance, k) && luminanceMisses++ < 3)
                ADD_FAILURE() << "luminance at frame " << k << ": " << results[k].luminance.result << " with "
                              << results[k].luminance.transitions << " transitions";
            if (results[k].red.result != expected(flashCase.red, k) && redMisses++ < 3)
                ADD_FAILURE() << "red at frame " << k << ": " << results[k].red.result << " with "
                              << results[k].red.transitions << " transitions";
        }
    }
}

TEST(FlashAnalyserTest, ASlowRampCountsOnceEachWay)
{
    // Black to white in a second makes one transition once the accumulated rise reaches 0.1 (the
    // first frames, each under 0.01, do not count); the way down one once the level falls under
    // 0.8 with 0.1 accumulated.
    const std::vector<FlashAnalyser::Frame> results = analyse(ramp());
    std::vector<int> transitions;
    for (int k = 0; k < FRAMES; ++k)
        if (results[k].luminance.transition)
            transitions.push_back(k);
    EXPECT_EQ(transitions, (std::vector<int>{30, 66, 150, 186, 270, 306}));
    // The accumulated change of the last rising frame is nearly the whole way up.
    EXPECT_GT(results[60].luminance.accumulated, 0.9);
    EXPECT_LT(results[120].luminance.accumulated, -0.9);
}

TEST(FlashAnalyserTest, AreaAndChangeOfAFrame)
{
    FlashAnalyser analyser;
    Helper::Image32 image(WIDTH, HEIGHT);
    fill(image, WIDTH, BLACK, BLACK);
    const FlashAnalyser::Frame first = analyser.add(image, 0.0);
    EXPECT_EQ(first.change.luminance.area, 0.0);
    EXPECT_EQ(first.luminance.result, FLASH_PASS);
    // 15 of 50 columns turn white, the rest stays.
    fill(image, 15, WHITE, BLACK);
    const FlashAnalyser::Frame second = analyser.add(image, 1.0 / FPS);
    EXPECT_DOUBLE_EQ(second.change.luminance.area, 0.3);
    EXPECT_NEAR(second.change.luminance.change, 1.0, 1e-6);
    EXPECT_TRUE(second.luminance.transition);
    EXPECT_EQ(second.luminance.transitions, 1);
    EXPECT_EQ(second.change.red.area, 0.0);
    // Back to black: a falling change over the same part.
    fill(image, WIDTH, BLACK, BLACK);
    const FlashAnalyser::Frame third = analyser.add(image, 2.0 / FPS);
    EXPECT_NEAR(third.change.luminance.change, -1.0, 1e-6);
    EXPECT_EQ(third.luminance.transitions, 2);
}

TEST(FlashAnalyserTest, PixelMeasures)
{
    struct Pixel {
        uint32_t pixel;
        float luminance;
        float red;
    };
    const Pixel pixels[] = {
        {0xFF000000, 0.0f, 0.0f},
        {0xFFFFFFFF, 1.0f, 0.0f},
        {0x00FFFFFF, 1.0f, 0.0f}, // alpha does not count
        {0xFF808080, 0.2158605f, 0.0f},
        {0xFFFF0000, 0.2126f, 320.0f},
        {0xFF00FF00, 0.7152f, 0.0f},
        {0xFF0000FF, 0.0722f, 0.0f},
        // Linear 1 and 0.0296 twice: 94 % red, (1 - 0.059) x 320.
        {0xFFFF3030, 0.2126f + 0.7874f * 0.0295568f, 301.0837f},
        // Linear 0.2158 and 0.0296 twice: 78 % red, not saturated.
        {0xFF803030, 0.2158605f * 0.2126f + 0.7874f * 0.0295568f, 0.0f},
    };
    for (const Pixel& pixel : pixels) {
        SCOPED_TRACE(pixel.pixel);
        EXPECT_NEAR(FlashAnalyser::luminanceOf(pixel.pixel), pixel.luminance, 1e-4);
        EXPECT_NEAR(FlashAnalyser::redOf(pixel.pixel), pixel.red, 1e-2);
    }
}

TEST(FlashAnalyserTest, FramesOfAnotherSizeAreRefused)
{
    FlashAnalyser analyser;
    Helper::Image32 image(WIDTH, HEIGHT);
    fill(image, WIDTH, BLACK, BLACK);
    analyser.add(image, 0.0);
    Helper::Image32 other(WIDTH + 2, HEIGHT);
    try {
        analyser.add(other, 1.0 / FPS);
        FAIL() << "a frame of another size was taken";
    } catch (const Helper::Exception& e) {
        EXPECT_STREQ(e.what(), "FlashAnalyser::measure; The frame is 52 x 20, the sequence 50 x 20");
    }
}

} // namespace
