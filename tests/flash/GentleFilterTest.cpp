#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "flash/FlashAnalyser.h"
#include "flash/GentleFilter.h"
#include "support/Image32.h"

namespace {

constexpr int WIDTH = 64;
constexpr int HEIGHT = 32;
constexpr int FPS = 60;
// One still second, three seconds of flashing, three still seconds.
constexpr int FLASH_FROM = FPS;
constexpr int FLASH_TO = 4 * FPS;
constexpr int FRAMES = 7 * FPS;

using Painter = std::function<uint32_t(int x, int y, int k)>;

// A picture that moves on its own (a sliding gradient), so softened frames can not simply be
// the frames before.
uint32_t picture(int x, int y, int k)
{
    const uint32_t level = static_cast<uint32_t>((x * 3 + y + k) & 0x7F);
    return 0xFF000000 | level << 16 | (level / 2) << 8 | (0x7F - level);
}

// The invert effect's flash: the picture turned to its negative `transitions` times a second.
Painter inverted(int transitions, uint32_t mask)
{
    return [=](int x, int y, int k) {
        const bool on = k >= FLASH_FROM && k < FLASH_TO && (transitions * (k - FLASH_FROM) / FPS) % 2 == 1;
        return on ? picture(x, y, k) ^ mask : picture(x, y, k);
    };
}

struct FilteredRun {
    std::vector<FlashAnalyser::Frame> results;
    // Per frame: whether the filter left it as rendered.
    std::vector<bool> untouched;
};

FilteredRun filter(const Painter& paint)
{
    GentleFilter gentle;
    FlashAnalyser analyser;
    Helper::Image32 frame(WIDTH, HEIGHT), rendered(WIDTH, HEIGHT);
    FilteredRun run;
    for (int k = 0; k < FRAMES; ++k) {
        for (int y = 0; y < HEIGHT; ++y) {
            uint32_t* row = frame.getRow(y);
            for (int x = 0; x < WIDTH; ++x)
                row[x] = paint(x, y, k);
            std::memcpy(rendered.getRow(y), row, WIDTH * sizeof(uint32_t));
        }
        const double time = static_cast<double>(k) / FPS;
        const bool softened = gentle.apply(frame, time);
        bool same = true;
        for (int y = 0; y < HEIGHT; ++y)
            same = same && std::memcmp(rendered.getRow(y), frame.getRow(y), WIDTH * sizeof(uint32_t)) == 0;
        EXPECT_EQ(softened, !same) << "frame " << k;
        run.untouched.push_back(same);
        run.results.push_back(analyser.add(frame, time));
        gentle.restore(frame);
        for (int y = 0; y < HEIGHT; ++y)
            EXPECT_EQ(std::memcmp(rendered.getRow(y), frame.getRow(y), WIDTH * sizeof(uint32_t)), 0)
                << "frame " << k << " row " << y << " not restored";
    }
    return run;
}

TEST(GentleFilterTest, FlashesAreSoftenedBelowTheWarningLevelAndTheRestIsUntouched)
{
    struct Case {
        const char* name;
        Painter paint;
        // Whether any frame needs softening; those before the flashing and from a second after
        // it never do.
        bool softens;
    };
    const Case cases[] = {
        {"negative at 8 Hz", inverted(16, 0x00FFFFFF), true},
        {"negative at 4 Hz", inverted(8, 0x00FFFFFF), true},
        // Red and green swapped in and out: saturated red against a darker green-blue.
        {"red and cyan at 8 Hz", inverted(16, 0x00FF0000), true},
        {"negative at 1 Hz", inverted(2, 0x00FFFFFF), false},
        {"the picture alone", picture, false},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const FilteredRun run = filter(each.paint);
        int softened = 0;
        for (int k = 0; k < FRAMES; ++k) {
            EXPECT_EQ(run.results[k].luminance.result, FLASH_PASS) << "frame " << k;
            EXPECT_EQ(run.results[k].red.result, FLASH_PASS) << "frame " << k;
            EXPECT_LE(run.results[k].luminance.transitions, 3) << "frame " << k;
            softened += !run.untouched[k];
            if (k < FLASH_FROM || k >= FLASH_TO + FPS) {
                EXPECT_TRUE(run.untouched[k]) << "frame " << k << " away from the flashing was changed";
            }
        }
        EXPECT_EQ(softened > 0, each.softens) << softened << " frames softened";
    }
}

TEST(GentleFilterTest, WithoutTheFilterTheSameFlashFails)
{
    // The sequence the filter is held against does fail, or the test above proves nothing.
    FlashAnalyser analyser;
    Helper::Image32 frame(WIDTH, HEIGHT);
    const Painter paint = inverted(16, 0x00FFFFFF);
    FlashResult worst = FLASH_PASS;
    for (int k = 0; k < FRAMES; ++k) {
        for (int y = 0; y < HEIGHT; ++y) {
            uint32_t* row = frame.getRow(y);
            for (int x = 0; x < WIDTH; ++x)
                row[x] = paint(x, y, k);
        }
        const FlashResult result = analyser.add(frame, static_cast<double>(k) / FPS).worst();
        worst = result > worst ? result : worst;
    }
    EXPECT_EQ(worst, FLASH_FAILURE);
}

} // namespace
