#include <gtest/gtest.h>

#include <algorithm>

#include "EffectTestSupport.h"
#include "effects/Random.h"
#include "effects/WaterEffect.h"

namespace {

class WaterEffectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetRandom();
        numberFrame();
    }
    // Every frame pixel holds its own index, so a displaced read shows where it came from.
    void numberFrame()
    {
        for (int i = 0; i < 512 * 256; ++i)
            bed.frame.getPixels()[i] = i;
    }
    uint32_t at(int index) { return bed.frame.getPixels()[index]; }

    EffectTestBed bed;
    WaterEffect water{bed.context};
};

const int DIAMOND[] = {-1024, -513, -512, -511, -2, -1, 0, 1, 2, 511, 512, 513, 1024};
const int DROP = 51 * 512 + 273; // row 10 + 41 mod 236, column 10 + 18467 mod 492

} // namespace

TEST_F(WaterEffectTest, FirstDropFromTheFirstTwoRandomValues)
{
    water.render(0.01, 0.01, 0.0);
    EXPECT_EQ(nextRandom(), 6334); // exactly two values were drawn
    EXPECT_EQ(water.getLastStep(), 0.01);

    // The drop went into the array that is now the older one.
    int count = 0;
    for (int i = 0; i < WaterEffect::CELLS; ++i)
        count += water.getPrevious()[i] != 0;
    EXPECT_EQ(count, 13);
    for (int o : DIAMOND)
        EXPECT_EQ(water.getPrevious()[DROP + o], 128) << o;

    // New heights: e = (sum of four neighbours >> 1) - 0, less an eighth.
    struct Case {
        int offset, height;
    };
    const Case cases[] = {
        {0, 224},    // four neighbours of 128: 256 - 32
        {1, 224},    // neighbours +2, 0, -511, +513
        {-513, 112}, // neighbours -512 and -1: 128 - 16
        {1024, 56},  // neighbour +512 only: 64 - 8
        {3, 56},     // neighbour +2 only, outside the diamond
        {1536, 56},  // below the diamond: neighbour +1024 only
        {2048, 0},   // two rows below the diamond
    };
    for (const Case& c : cases)
        EXPECT_EQ(water.getCurrent()[DROP + c.offset], c.height) << c.offset;

    // Refraction: pixel j shows frame pixel j - e.
    EXPECT_EQ(at(DROP), static_cast<uint32_t>(DROP - 224));
    EXPECT_EQ(at(DROP + 1024), static_cast<uint32_t>(DROP + 1024 - 56));
    EXPECT_EQ(at(DROP - 513), static_cast<uint32_t>(DROP - 513 - 112));
    EXPECT_EQ(at(5), 5u); // row 0 is never processed
    EXPECT_EQ(at(255 * 512 + 7), 255u * 512 + 7);
}

TEST_F(WaterEffectTest, StepsAtMostEveryFiveMilliseconds)
{
    water.render(0.01, 0.01, 0.0);
    numberFrame();
    water.render(0.013, 0.003, 0.0); // 3 ms later: redraw from the older heights, no step
    EXPECT_EQ(water.getLastStep(), 0.01);
    EXPECT_EQ(at(DROP), static_cast<uint32_t>(DROP - 128));
    EXPECT_EQ(at(DROP + 3), static_cast<uint32_t>(DROP + 3));
    EXPECT_EQ(nextRandom(), 6334);

    resetRandom();
    water.render(0.016, 0.003, 0.0); // 6 ms after the last step
    EXPECT_EQ(water.getLastStep(), 0.016);
    EXPECT_EQ(nextRandom(), 6334);
}

TEST_F(WaterEffectTest, SeekBackwardsRestartsTheStepClock)
{
    water.render(0.5, 0.5, 0.0);
    water.render(0.3, -0.2, 0.0); // lastStep falls to 0.0, and 0.3 is more than 5 ms past it
    EXPECT_EQ(water.getLastStep(), 0.3);
    resetRandom();
    water.render(0.004, -0.296, 0.0); // reset again, but 0.004 is not past 0.005
    EXPECT_EQ(water.getLastStep(), 0.0);
    EXPECT_EQ(nextRandom(), 41);
}

TEST_F(WaterEffectTest, WithoutDropsTheFrameStaysAsItWas)
{
    water.setAttribute("Stopdrip", "");
    EXPECT_TRUE(water.isDripping());
    water.setAttribute("stopdrip", "anything");
    EXPECT_FALSE(water.isDripping());
    for (double t : {0.01, 0.02, 0.021, 0.5}) {
        water.render(t, 0.0, 0.0);
        for (int i = 0; i < WaterEffect::CELLS; ++i)
            ASSERT_EQ(at(i), static_cast<uint32_t>(i)) << t << " " << i;
    }
    EXPECT_EQ(nextRandom(), 41);
}

TEST_F(WaterEffectTest, DisplacedReadsAreClampedIntoTheFrame)
{
    water.setAttribute("stopdrip", "");
    // Redraw without a step reads i - previous[i].
    water.getPrevious()[600] = 30000;
    water.getPrevious()[130000] = -30000;
    water.render(0.0, 0.0, 0.0);
    EXPECT_EQ(at(600), 0u);
    EXPECT_EQ(at(130000), 131071u);

    // In a step e = (4 * 30000 >> 1) - 0, less an eighth: 52500, far above index 600.
    numberFrame();
    for (int o : {1, -1, 512, -512})
        water.getCurrent()[600 + o] = 30000;
    water.getPrevious()[600] = 0;
    water.render(0.01, 0.01, 0.0);
    EXPECT_EQ(at(600), 0u);
    EXPECT_EQ(water.getCurrent()[600], static_cast<int16_t>(52500 - 65536)); // kept as 16 bits
}

// A frame of another size is scaled onto the 512 x 256 grid and back; the ripples read the
// scaled picture, never past the frame's own pixels. A uniform frame therefore stays uniform
// however the surface moves.
TEST(WaterEffectOtherFrames, SmallFrameReadsOnlyTheScaledPicture)
{
    resetRandom();
    EffectTestBed bed;
    bed.frame.resize(64, 32);
    WaterEffect water{bed.context};
    for (int i = 0; i < 64 * 32; ++i)
        bed.frame.getPixels()[i] = 0xFF336699u;
    for (int k = 1; k <= 40; ++k)
        water.render(k * 0.01, 0.01, 0.0);
    const int16_t* heights = water.getPrevious();
    ASSERT_TRUE(std::any_of(heights, heights + WaterEffect::CELLS, [](int16_t h) { return h > 2 || h < -2; }))
        << "the surface should move";
    for (int i = 0; i < 64 * 32; ++i)
        ASSERT_EQ(bed.frame.getPixels()[i], 0xFF336699u) << i;
}
