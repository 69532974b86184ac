#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "effects/Amiga1Effect.h"
#include "support/Exception.h"
#include "tests/effects/EffectTestSupport.h"

namespace {

// Every picture pixel names its own place: row above bit 9, column below.
uint32_t at(int column, int row) { return 0xFF000000u | static_cast<uint32_t>(row << 9 | column); }

void addBand(EffectTestBed& rig, int width = 512, int height = 147)
{
    rig.addPicture("amiga1/amiga1.png", width, height, [](int x, int y) { return at(x, y); });
}

} // namespace

TEST(Amiga1Effect, WaveTablesUseSinglePrecisionSteps)
{
    EffectTestBed rig;
    addBand(rig);
    Amiga1Effect effect(rig.context);
    // With the exact pi these would be 40, -40, -44 and -58.
    EXPECT_EQ(effect.getWaveA()[128], 39);
    EXPECT_EQ(effect.getWaveA()[384], -39);
    EXPECT_EQ(effect.getWaveB()[0], 44);
    EXPECT_EQ(effect.getWaveB()[512], -43);
    EXPECT_EQ(effect.getWaveC()[0], 58);
    EXPECT_EQ(effect.getWaveC()[1024], -57);
    EXPECT_EQ(effect.getWaveA()[0], 0);
    EXPECT_EQ(effect.getWaveA()[5], 2);
}

TEST(Amiga1Effect, FullWobbleAtTheEntryStart)
{
    struct Case {
        double time;
        double progress;
        int x;
        int y;
        int column;
        int row;
    };
    const Case cases[] = {
        // d = 1: column 0 + 44, row 44 + 58 - 55.
        {0.0, 0.0, 0, 0, 44, 47},
        // waveB[513] = -43: row -43 + 58 - 55 = -40 clamps to the band's first row.
        {0.0, 0.0, 171, 0, 180, 0},
        // A = 6, B = 3, C = 5: waveA[5] + waveB[3] = 2 + 43, waveB[6] + waveC[3] = 43 + 57.
        {0.01, 0.0, 0, 0, 45, 45},
        // d = 0.7, A = 802, B = 431, C = 617.
        {1.234, 0.05, 300, 200, 325, 106},
        {1.234, 0.05, 17, 250, 504, 132},
        // Each of the three time factors moves these two.
        {0.6028, 0.05, 190, 129, 194, 53},
        {0.7809, 0.05, 5, 106, 501, 54},
        // d = 0.4: the row clamps again.
        {2.5, 0.1, 400, 30, 400, 0},
    };
    for (const Case& c : cases) {
        EffectTestBed rig;
        addBand(rig);
        Amiga1Effect effect(rig.context);
        effect.render(c.time, 0.0, c.progress);
        EXPECT_EQ(rig.pixel(c.x, c.y), at(c.column, c.row)) << c.time << " (" << c.x << ", " << c.y << ")";
    }
}

TEST(Amiga1Effect, WobbleRepeatsEvery2048SecondsHoweverLate)
{
    // 650, 350 and 500 x 2048 are whole periods of the 2048-entry tables; at 2^31 seconds the
    // phases are far beyond the 32-bit range and must still wrap.
    std::vector<uint32_t> frames[2];
    const double times[2] = {1.234, 1.234 + 2048.0 * 1048576.0};
    for (int i = 0; i < 2; ++i) {
        EffectTestBed rig;
        addBand(rig);
        Amiga1Effect effect(rig.context);
        effect.render(times[i], 0.0, 0.05);
        frames[i] = rig.frameCopy();
    }
    EXPECT_EQ(frames[0], frames[1]);
}

TEST(Amiga1Effect, PlainBandFromASixthOfTheEntryOn)
{
    EffectTestBed rig;
    addBand(rig);
    rig.fillFrame(0x11223344);
    Amiga1Effect effect(rig.context);
    effect.render(3.0, 0.0, 1.0 / 6.0);
    EXPECT_EQ(rig.pixel(0, 55), at(0, 0));
    EXPECT_EQ(rig.pixel(511, 201), at(511, 146));
    EXPECT_EQ(rig.pixel(37, 100), at(37, 45));
    EXPECT_EQ(rig.pixel(0, 54), 0x11223344u);
    EXPECT_EQ(rig.pixel(511, 202), 0x11223344u);
    // Just before, the wobble still writes the whole frame.
    effect.render(3.0, 0.0, 0.16);
    EXPECT_NE(rig.pixel(0, 54), 0x11223344u);
}

TEST(Amiga1Effect, ModeTriggerGrowsTheWobbleFromItsProgress)
{
    EffectTestBed rig;
    addBand(rig);
    rig.fillFrame(0x11223344);
    Amiga1Effect effect(rig.context);
    effect.setAttribute("mode", "whatever");
    // Latched at progress 0.5: d = 0, the plain band.
    effect.render(0.0, 0.0, 0.5);
    EXPECT_EQ(rig.pixel(0, 55), at(0, 0));
    EXPECT_EQ(rig.pixel(0, 0), 0x11223344u);
    // Progress 0.6: d = 1.2, column trunc(1.2 x 44) = 52, row trunc(1.2 x 102) - 55 = 67.
    effect.render(0.0, 0.0, 0.6);
    EXPECT_EQ(rig.pixel(0, 0), at(52, 67));
    // A new entry keeps the old latch: at progress 0.2, d is negative and the band is plain.
    rig.fillFrame(0x11223344);
    effect.render(0.0, 0.0, 0.2);
    EXPECT_EQ(rig.pixel(0, 0), 0x11223344u);
    EXPECT_EQ(rig.pixel(5, 60), at(5, 5));
    // Other names are ignored: without outro a new entry wobbles fully at its start.
    Amiga1Effect fresh(rig.context);
    fresh.setAttribute("Mode", "");
    fresh.render(0.0, 0.0, 0.0);
    EXPECT_EQ(rig.pixel(0, 0), at(44, 47));
}

TEST(Amiga1Effect, RefusesOnlyPicturesItCanNotReadOrPlace)
{
    struct Case {
        int width;
        int height;
    };
    // Fewer than 147 x 512 pixels, or taller than the frame.
    const Case cases[] = {{512, 146}, {511, 147}, {256, 256}, {512, 257}, {300, 300}};
    for (const Case& c : cases) {
        EffectTestBed rig;
        addBand(rig, c.width, c.height);
        try {
            Amiga1Effect effect(rig.context);
            ADD_FAILURE() << c.width << "x" << c.height << " was accepted";
        } catch (const Helper::Exception& e) {
            std::string expected = "Amiga1Effect::Amiga1Effect; 'amiga1/amiga1.png' is " + std::to_string(c.width) +
                                   "x" + std::to_string(c.height) +
                                   ": 147 rows of 512 pixels and at most 256 rows are required";
            EXPECT_EQ(e.what(), expected);
        }
    }
}

TEST(Amiga1Effect, OtherSizesAreReadAs147RowsOf512AndCentredByTheirHeight)
{
    struct Case {
        int width;
        int height;
        int top; // 128 - height / 2
    };
    // Each pixel names its place in memory, so a read of 512 per row is seen whatever the width.
    const Case cases[] = {{512, 200, 28}, {512, 256, 0}, {1024, 147, 55}, {2048, 37, 110}, {75264, 1, 128}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EffectTestBed rig;
        const int width = c.width;
        rig.addPicture("amiga1/amiga1.png", c.width, c.height,
                       [width](int x, int y) { return 0xFF000000u | static_cast<uint32_t>(y * width + x); });
        rig.fillFrame(0x11223344);
        Amiga1Effect effect(rig.context);

        // Plain: 147 rows of 512 from row top, clipped at the frame's last row.
        effect.render(3.0, 0.0, 0.5);
        if (c.top > 0) {
            EXPECT_EQ(rig.pixel(7, c.top - 1), 0x11223344u);
        }
        EXPECT_EQ(rig.pixel(7, c.top), 0xFF000007u);
        EXPECT_EQ(rig.pixel(3, c.top + 1), 0xFF000000u | (512 + 3));
        const int lastRow = std::min(c.top + 146, 255);
        EXPECT_EQ(rig.pixel(511, lastRow), 0xFF000000u | static_cast<uint32_t>((lastRow - c.top) * 512 + 511));
        if (lastRow < 255) {
            EXPECT_EQ(rig.pixel(0, lastRow + 1), 0x11223344u);
        }

        // Full wobble at time 0: frame pixel (0, 0) takes column 44 and row 102 - top, clamped.
        effect.render(0.0, 0.0, 0.0);
        const int row = std::clamp(102 - c.top, 0, 146);
        EXPECT_EQ(rig.pixel(0, 0), 0xFF000000u | static_cast<uint32_t>(row * 512 + 44));
    }
}
