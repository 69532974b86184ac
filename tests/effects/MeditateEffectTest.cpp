/*
 * Checks that MeditateEffect draws the picture stored under "meditate/meditate.png" at a point
 * that circles (173, 23) with radius 20 as time passes. The picture is blended over the frame by
 * its alpha, and pixels outside the frame are clipped. Each case builds a fresh bed over a black
 * frame, so any nonzero pixel comes from this render.
 */
#include <gtest/gtest.h>

#include "effects/MeditateEffect.h"
#include "tests/effects/EffectTestSupport.h"

namespace {

// 8 x 8, opaque except a half-transparent white pixel at (1, 0).
void addPicture(EffectTestBed& rig, int width = 8, int height = 8)
{
    rig.addPicture("meditate/meditate.png", width, height,
                   [](int x, int y) { return x == 1 && y == 0 ? 0x80FFFFFFu : 0xFF804020u; });
}

} // namespace

TEST(MeditateEffect, FloatsAroundItsPlace)
{
    struct Case {
        double time;
        int x;
        int y;
    };
    // time 0: (173 + 20, 23); time 1: trunc(cos(0.74) x 20 + 173) = 187, trunc(sin(1) x 20 + 23) = 39;
    // time 5.05: trunc(156.03) = 156 (157 at 0.75, 155 at 0.73), trunc(4.13) = 4.
    const Case cases[] = {{0.0, 193, 23}, {1.0, 187, 39}, {5.05, 156, 4}};
    for (const Case& c : cases) {
        EffectTestBed rig;
        addPicture(rig);
        MeditateEffect effect(rig.context);
        effect.render(c.time, 0.0, 0.5);
        // An opaque 0xFF804020 comes out as each byte times 255 >> 8: 128 becomes 127, 64 becomes
        // 63, 32 becomes 31 and alpha 255 becomes 254.
        EXPECT_EQ(rig.pixel(c.x, c.y), 0xFE7F3F1Fu) << c.time;
        // Source alpha 128 over black: colour 127, alpha 64.
        EXPECT_EQ(rig.pixel(c.x + 1, c.y), 0x407F7F7Fu) << c.time;
        EXPECT_EQ(rig.pixel(c.x + 7, c.y + 7), 0xFE7F3F1Fu) << c.time;
        // The pixel just past each edge stays black, so exactly the 8 x 8 block is drawn.
        EXPECT_EQ(rig.pixel(c.x - 1, c.y), 0u) << c.time;
        EXPECT_EQ(rig.pixel(c.x, c.y - 1), 0u) << c.time;
        EXPECT_EQ(rig.pixel(c.x + 8, c.y), 0u) << c.time;
        EXPECT_EQ(rig.pixel(c.x, c.y + 8), 0u) << c.time;
    }
}

TEST(MeditateEffect, LargePictureIsClippedToTheFrame)
{
    EffectTestBed rig;
    // At time 0 the picture starts at (193, 23), so 400 x 300 runs past both the right and the
    // bottom edge of the frame.
    addPicture(rig, 400, 300);
    MeditateEffect effect(rig.context);
    effect.render(0.0, 0.0, 0.0);
    EXPECT_EQ(rig.pixel(511, 255), 0xFE7F3F1Fu);
    // Column 192 lies just left of the picture's start column, so it stays untouched.
    EXPECT_EQ(rig.pixel(192, 255), 0u);
}
