#include <gtest/gtest.h>

#include "effects/TheEndEffect.h"
#include "tests/effects/EffectTestSupport.h"

namespace {

// Larger than the frame; opaque white except a half-transparent pixel at (0, 0).
void addPicture(EffectTestBed& rig)
{
    rig.addPicture("theend/theend.png", 600, 300,
                   [](int x, int y) { return x == 0 && y == 0 ? 0x80FFFFFFu : 0xFFFFFFFFu; });
}

} // namespace

TEST(TheEndEffect, FadesInWithTheEntryProgress)
{
    EffectTestBed rig;
    addPicture(rig);
    rig.fillFrame(0x40404040);
    TheEndEffect effect(rig.context);
    // Constant alpha 0 keeps the frame exactly.
    effect.render(0.0, 0.0, 0.0);
    EXPECT_EQ(countChanged(std::vector<uint32_t>(512 * 256, 0x40404040), rig.frameCopy()), 0);
    EXPECT_TRUE(rig.blitter.getFromSource());

    // Constant alpha trunc(127.5) = 127 whatever the picture's own alpha:
    // (0 x 128 + 255) >> 8 + 255 x 127 >> 8 = 126; the alpha byte 128 x 127 >> 8 = 63.
    rig.fillFrame(0);
    effect.render(5.0, 0.0, 0.5);
    EXPECT_EQ(rig.pixel(1, 0), 0x7E7E7E7Eu);
    EXPECT_EQ(rig.pixel(0, 0), 0x3F7E7E7Eu);
    EXPECT_EQ(rig.pixel(511, 255), 0x7E7E7E7Eu);

    // The shared blitter is back on source alpha for whoever draws next.
    EXPECT_TRUE(rig.blitter.getFromSource());
    Helper::Image32 white(1, 1);
    white.getPixels()[0] = 0xFFFFFFFF;
    rig.fillFrame(0);
    rig.blitter.blit(white, *white.getRect(), rig.frame, 10, 10, Helper::BLIT_BLEND);
    EXPECT_EQ(rig.pixel(10, 10), 0xFEFEFEFEu);
}

TEST(TheEndEffect, StopLeavesThePictureAtItsOwnAlpha)
{
    EffectTestBed rig;
    addPicture(rig);
    TheEndEffect effect(rig.context);
    effect.setAttribute("Stop", "");
    effect.render(0.0, 0.0, 0.0);
    EXPECT_EQ(rig.pixel(1, 0), 0u);

    effect.setAttribute("stop", "whatever");
    for (double progress : {0.0, 0.3, 0.99}) {
        rig.fillFrame(0);
        effect.render(0.0, 0.0, progress);
        EXPECT_EQ(rig.pixel(1, 0), 0xFEFEFEFEu) << progress;
        EXPECT_EQ(rig.pixel(0, 0), 0x407F7F7Fu) << progress;
        EXPECT_TRUE(rig.blitter.getFromSource());
    }
}
