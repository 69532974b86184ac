#include <gtest/gtest.h>

#include <string>

#include "effects/Random.h"
#include "effects/ScratchEffect.h"
#include "support/Exception.h"
#include "tests/effects/EffectTestSupport.h"

namespace {

// From state 11 the generator gives 74, 27648, 21136, 4989, 24011, 22223, 9834:
// modulo 3 that is 2, 0, 1, 0, 2, 2, ...
const uint32_t SEED = 11;

// Left pose k is opaque blue 0x10 x (k + 1) from column 64 on and red before it; right pose k is
// opaque green 0x10 x (k + 1). Blended opaquely a byte b shows as b x 255 >> 8.
void addHands(EffectTestBed& rig)
{
    for (int n = 1; n <= 4; ++n) {
        uint32_t level = 0x10u * n;
        rig.addPicture("scratch/left" + std::to_string(n) + ".png", 128, 16,
                       [level](int x, int) { return x < 64 ? 0xFFFF0000u : 0xFF000000u | level; });
        rig.addPicture("scratch/right" + std::to_string(n) + ".png", 64, 16,
                       [level](int, int) { return 0xFF000000u | level << 8; });
    }
}

int leftPose(EffectTestBed& rig)
{
    uint32_t pixel = rig.pixel(0, 0);
    EXPECT_EQ(pixel & 0xFFFFFF00u, 0xFE000000u) << std::hex << pixel;
    return static_cast<int>(((pixel & 0xFF) + 1) / 0x10) - 1;
}

int rightPose(EffectTestBed& rig)
{
    uint32_t pixel = rig.pixel(256, 0);
    EXPECT_EQ(pixel & 0xFFFF00FFu, 0xFE000000u) << std::hex << pixel;
    return static_cast<int>((((pixel >> 8) & 0xFF) + 1) / 0x10) - 1;
}

} // namespace

TEST(ScratchEffect, ConstructionDrawsExactlyTwoValues)
{
    EffectTestBed rig;
    addHands(rig);
    resetRandom(SEED);
    ScratchEffect effect(rig.context);
    EXPECT_EQ(nextRandom(), 21136);
}

TEST(ScratchEffect, PicturesAreLoadedBeforeAnyDraw)
{
    EffectTestBed rig;
    for (int n = 1; n <= 4; ++n)
        rig.addPicture("scratch/left" + std::to_string(n) + ".png", 8, 8, [](int, int) { return 0xFF000000u; });
    resetRandom(SEED);
    EXPECT_THROW(ScratchEffect effect(rig.context), Helper::Exception);
    EXPECT_EQ(nextRandom(), 74);
}

TEST(ScratchEffect, HandsStepTowardRandomTargetsEveryTenthOfASecond)
{
    EffectTestBed rig;
    addHands(rig);
    resetRandom(SEED);
    // Left target 74 mod 3 = 2, right target 27648 mod 3 = 0.
    ScratchEffect effect(rig.context);

    effect.render(0.0, 0.0, 0.0);
    EXPECT_EQ(leftPose(rig), 0);
    EXPECT_EQ(rightPose(rig), 0);
    // The left 64 columns of the left hand are never visible.
    EXPECT_EQ(rig.pixel(0, 0), 0xFE00000Fu);
    EXPECT_EQ(rig.pixel(255, 0), 0u);

    // 0.1 s after the last step is not yet more than 0.1 s.
    effect.render(0.1, 0.0, 0.0);
    EXPECT_EQ(leftPose(rig), 0);

    // Step: left 0 -> 1; the right hand is at its target 0 and draws 21136 mod 3 = 1.
    effect.render(0.15, 0.0, 0.0);
    EXPECT_EQ(leftPose(rig), 1);
    EXPECT_EQ(rightPose(rig), 0);

    // 0.05 s later: no step.
    effect.render(0.2, 0.0, 0.0);
    EXPECT_EQ(leftPose(rig), 1);
    EXPECT_EQ(rightPose(rig), 0);

    // Step: left reaches 2 and draws first (4989 mod 3 = 0), right reaches 1 and draws next
    // (24011 mod 3 = 2).
    effect.render(0.26, 0.0, 0.0);
    EXPECT_EQ(leftPose(rig), 2);
    EXPECT_EQ(rightPose(rig), 1);

    // Time going back does not reset anything: the hands hold until 0.1 s past 0.26.
    effect.render(0.0, 0.0, 0.0);
    effect.render(0.3, 0.0, 0.0);
    EXPECT_EQ(leftPose(rig), 2);
    EXPECT_EQ(rightPose(rig), 1);

    // Step: left 2 -> 1 toward 0, right 1 -> 2, which reaches its target and draws 22223;
    // nothing else was drawn.
    effect.render(0.37, 0.0, 0.0);
    EXPECT_EQ(leftPose(rig), 1);
    EXPECT_EQ(rightPose(rig), 2);
    EXPECT_EQ(nextRandom(), 9834);
}

TEST(ScratchEffect, HandsAreBlendedAndClippedToTheFrame)
{
    EffectTestBed rig;
    for (int n = 1; n <= 4; ++n) {
        // Half-transparent white hands, 400 pixels wide: the right one runs off the frame.
        rig.addPicture("scratch/left" + std::to_string(n) + ".png", 400, 300, [](int, int) { return 0x80FFFFFFu; });
        rig.addPicture("scratch/right" + std::to_string(n) + ".png", 400, 300, [](int, int) { return 0x80FFFFFFu; });
    }
    ScratchEffect effect(rig.context);
    effect.render(0.0, 0.0, 0.0);
    // Over black: colour 255 x 128 >> 8 = 127, alpha 128 x 128 >> 8 = 64.
    EXPECT_EQ(rig.pixel(0, 0), 0x407F7F7Fu);
    EXPECT_EQ(rig.pixel(511, 255), 0x407F7F7Fu);
    // Where both hands overlap the right one goes over the left: colour
    // ((127 x 127 + 255) >> 8) + 127 = 191, alpha ((64 x 127 + 255) >> 8) + 64 = 96.
    EXPECT_EQ(rig.pixel(300, 10), 0x60BFBFBFu);
}
