#include <gtest/gtest.h>

#include "effects/FlaresEffect.h"
#include "tests/effects/EffectTestSupport.h"

using Helper::Rect;

TEST(FlaresEffect, GlowsFallOffWithTwiceTheDistance)
{
    struct Case {
        int glow;
        int x;
        int y;
        uint32_t expected;
    };
    const Case cases[] = {
        // Centre: e = 255, and 255 * 255 >> 8 = 254.
        {0, 128, 128, 0x00FEFEFE},
        // Distance sqrt(32768), d clamped to 255: nothing.
        {0, 0, 0, 0},
        // d = 256 clamps to 255 rather than wrapping to a bright value.
        {0, 0, 128, 0},
        // sqrt(13) = 3.606: d = trunc(7.21) = 7 (not 2 * 3), e = 248, 255 * 248 >> 8 = 247.
        {0, 131, 130, 0x00F7F7F7},
        // d = 56, e = 199: 255 * 199 >> 8 = 198.
        {1, 128, 100, 0x00C6C600},
        // Olive 0x888811 and grey 0x777777 at full strength.
        {2, 128, 128, 0x00878710},
        {3, 128, 128, 0x00767676},
    };
    EffectTestBed rig;
    FlaresEffect effect(rig.context);
    for (const Case& c : cases) {
        const Helper::Image32& glow = effect.getGlow(c.glow);
        ASSERT_EQ(glow.getWidth(), 256);
        ASSERT_EQ(glow.getHeight(), 256);
        EXPECT_EQ(pixelOf(glow, c.x, c.y), c.expected) << c.glow << " (" << c.x << ", " << c.y << ")";
    }
}

TEST(FlaresEffect, PlacementFollowsTheCurveWithSinglePrecisionTrail)
{
    // a = 0: size 64, x = 256 - 32, y = 128 - 32.
    EXPECT_EQ(FlaresEffect::placement(0, 0.0), (Rect{224, 96, 64, 64}));
    // Flare 14 trails by 14 x 0.0534 s, so at that time it stands where flare 0 started.
    EXPECT_EQ(FlaresEffect::placement(14, 14 * 0.0534), (Rect{224, 96, 64, 64}));
    // a = 1.078 - 0.2136 kept in single precision gives row 120; in double it would be 119.
    EXPECT_EQ(FlaresEffect::placement(4, 1.078), (Rect{462, 120, 92, 92}));
    // Along the curve; the phase 1.562075 (not pi / 2) puts the first one at row 84, not 83.
    EXPECT_EQ(FlaresEffect::placement(0, 1.0), (Rect{464, 177, 94, 94}));
    EXPECT_EQ(FlaresEffect::placement(7, 2.5), (Rect{133, 88, 79, 79}));
    EXPECT_EQ(FlaresEffect::placement(0, 0.1204), (Rect{272, 84, 68, 68}));
}

TEST(FlaresEffect, RenderAddsTheGlowsWithSaturation)
{
    EffectTestBed rig;
    rig.fillFrame(0x00102030);
    FlaresEffect effect(rig.context);
    effect.render(0.0, 0.0, 0.0);
    // Flare 0 alone covers (264, 128): glow pixel (160, 128) at 4:1, d = 64, e = 191, value 190.
    EXPECT_EQ(rig.pixel(264, 128), 0x00CEDEEEu);
    // Its centre holds 254 of white and more: every colour byte saturates, alpha stays 0.
    EXPECT_EQ(rig.pixel(256, 128), 0x00FFFFFFu);
    // The snake is far from the corners at this time.
    EXPECT_EQ(rig.pixel(0, 0), 0x00102030u);
    EXPECT_EQ(rig.pixel(511, 255), 0x00102030u);

    // Flare 14 uses glow 14 mod 4 = 2, the olive one; it alone covers (244, 128), which
    // shows glow pixel (80, 128): d = 96, e = 159, red and green 0x54, blue 0x0A.
    rig.fillFrame(0x00102030);
    effect.render(14 * 0.0534, 0.0, 0.0);
    EXPECT_EQ(rig.pixel(244, 128), 0x0064743Au);
}

TEST(FlaresEffect, TriggersChangeNothing)
{
    EffectTestBed rig;
    FlaresEffect effect(rig.context);
    effect.render(2.0, 0.0, 0.0);
    std::vector<uint32_t> first = rig.frameCopy();
    effect.setAttribute("mode", "1");
    effect.setAttribute("zoom", "");
    rig.fillFrame(0);
    effect.render(2.0, 0.0, 0.0);
    EXPECT_EQ(countChanged(first, rig.frameCopy()), 0);
}
