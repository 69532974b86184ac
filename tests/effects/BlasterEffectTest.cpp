#include <gtest/gtest.h>

#include "effects/BlasterEffect.h"
#include "tests/effects/EffectTestSupport.h"

using Helper::Rect;

TEST(BlasterEffect, PlacementOverTheEntry)
{
    struct Case {
        double progress;
        int width;
        int height;
        Rect expected;
    };
    const Case cases[] = {
        // Scale 0.2: entirely below the frame.
        {0.0, 256, 256, {230, 348, 51, 51}},
        // Scale 0.425.
        {0.5, 256, 256, {201, 63, 108, 108}},
        // Scale about 1.098: below the frame again.
        {0.999, 256, 256, {115, 307, 281, 281}},
        // The scale is kept in single precision: 0.2f x 50 is 10.00000015, so
        // x = trunc(256 - 5.0000001) = 250 (251 with a double scale).
        {0.0, 50, 50, {250, 389, 10, 10}},
        // Here the single-precision scale puts the top at row 185 (184 with a double scale).
        {0.225, 78, 78, {246, 185, 19, 19}},
        // Width and height scale separately.
        {0.5, 100, 20, {234, 164, 42, 8}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BlasterEffect::placement(c.progress, c.width, c.height), c.expected) << c.progress;
}

TEST(BlasterEffect, RenderBlendsTheScaledPicture)
{
    EffectTestBed rig;
    rig.addPicture("blaster/blaster.png", 256, 256, [](int, int) { return 0xFF804020u; });
    BlasterEffect effect(rig.context);
    effect.render(0.0, 0.0, 0.5);
    // (201, 63, 108, 108), opaque: each byte b becomes b x 255 >> 8.
    EXPECT_EQ(rig.pixel(201, 63), 0xFE7F3F1Fu);
    EXPECT_EQ(rig.pixel(308, 170), 0xFE7F3F1Fu);
    EXPECT_EQ(rig.pixel(200, 63), 0u);
    EXPECT_EQ(rig.pixel(201, 62), 0u);
    EXPECT_EQ(rig.pixel(309, 170), 0u);
    EXPECT_EQ(rig.pixel(308, 171), 0u);

    // Below the frame at the start: nothing drawn; triggers change nothing.
    rig.fillFrame(0);
    effect.setAttribute("mode", "1");
    effect.render(0.0, 0.0, 0.0);
    EXPECT_EQ(countChanged(std::vector<uint32_t>(512 * 256, 0), rig.frameCopy()), 0);
}
