#include <gtest/gtest.h>

#include "effects/CredzEffect.h"
#include "tests/effects/EffectTestSupport.h"

using Helper::Rect;

namespace {

const char* const FILES[] = {"credz/code.png",    "credz/pixel.png", "credz/photo.png",
                             "credz/addcode.png", "credz/music.png", "credz/plorn.png"};

// Picture k is opaque grey 0x20 x (k + 1); the last one (0xC0) is 276 x 79 and the others
// fill the frame, with a white pixel in their bottom-right corner.
void addPictures(EffectTestBed& rig)
{
    for (uint32_t k = 0; k < 5; ++k) {
        uint32_t grey = 0xFF000000u | 0x20u * (k + 1) * 0x010101u;
        rig.addPicture(FILES[k], 512, 256, [grey](int x, int y) { return x == 511 && y == 255 ? 0xFFFFFFFFu : grey; });
    }
    rig.addPicture(FILES[5], 276, 79, [](int, int) { return 0xFFC0C0C0u; });
}

// A fade at level 0 shows each byte b as b x 254 >> 8; alpha 255 becomes 253.
uint32_t fullStrength(uint32_t grey) { return 0xFD000000u | ((grey * 254) >> 8) * 0x010101u; }

} // namespace

TEST(CredzEffect, FadeLevels)
{
    struct Case {
        int mode;
        double elapsed;
        uint32_t level;
    };
    const Case cases[] = {
        {0, 0.0, 255},
        {0, 2.0, 0},
        {1, 0.5, 114},
        {1, 1.2, 255},
        {1, 1.11, 254},
        // Negative modes fade out like mode 1.
        {-3, 0.5, 114},
        // Before the trigger (after a seek back) the level clamps to 0 before mode 0 turns it.
        {1, -0.5, 0},
        {0, -0.5, 255},
        {0, -1000.0, 255},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CredzEffect::fadeLevel(c.mode, c.elapsed), c.level) << c.mode << " at " << c.elapsed;
}

TEST(CredzEffect, SlideAndZoomGeometry)
{
    EXPECT_EQ(CredzEffect::slidePosition(0.0), 512);
    EXPECT_EQ(CredzEffect::slidePosition(1.0), 432);
    // trunc(112) is held at 118.
    EXPECT_EQ(CredzEffect::slidePosition(5.0), 118);
    EXPECT_EQ(CredzEffect::slidePosition(-1.0), 592);

    EXPECT_EQ(CredzEffect::zoomRectangle(0.0), (Rect{118, 88, 276, 79}));
    // n = 100, m = 64.
    EXPECT_EQ(CredzEffect::zoomRectangle(0.5), (Rect{-46, 56, 304, 143}));
    // n = 50, m = 32 (not truncated): x = trunc(118 - 32 - 50), height = trunc(79 + 32).
    EXPECT_EQ(CredzEffect::zoomRectangle(0.25), (Rect{36, 72, 290, 111}));
    // m = 0.128 is kept as a fraction: x = trunc(117.872 - 0) = 117, height = trunc(79.128) = 79.
    EXPECT_EQ(CredzEffect::zoomRectangle(0.001), (Rect{117, 87, 276, 79}));
}

TEST(CredzEffect, FirstRenderStartsTheFadeInFromBlack)
{
    EffectTestBed rig;
    addPictures(rig);
    rig.fillFrame(0xFF123456);
    CredzEffect effect(rig.context);
    effect.render(7.0, 0.0, 0.0);
    EXPECT_EQ(rig.pixel(0, 0), 0xFD000000u);
    EXPECT_EQ(rig.pixel(511, 255), 0xFD000000u);
    // Level 0 two seconds on: the picture at b x 254 >> 8.
    effect.render(9.0, 0.0, 0.0);
    EXPECT_EQ(rig.pixel(0, 0), fullStrength(0x20));
    EXPECT_EQ(rig.pixel(511, 255), 0xFDFDFDFDu);
    // Seeking back before the start shows black again.
    effect.render(6.0, 0.0, 0.0);
    EXPECT_EQ(rig.pixel(100, 100), 0xFD000000u);
}

TEST(CredzEffect, PicaddMovesOnAndFadeOutUsesTheCurrentPicture)
{
    EffectTestBed rig;
    addPictures(rig);
    CredzEffect effect(rig.context);
    effect.render(0.0, 0.0, 0.0);
    for (int i = 0; i < 3; ++i)
        effect.setAttribute("picadd", "");
    effect.setAttribute("mode", "1");
    effect.render(10.0, 0.0, 0.0);
    EXPECT_EQ(rig.pixel(0, 0), fullStrength(0x80));
    // Level 114: p = 141 x 255 >> 8 = 140, 0x80 x 140 >> 8 = 0x46.
    effect.render(10.5, 0.0, 0.0);
    EXPECT_EQ(rig.pixel(0, 0), 0xFD464646u);
    effect.render(12.0, 0.0, 0.0);
    EXPECT_EQ(rig.pixel(0, 0), 0xFD000000u);
    // A seek back before the trigger shows the picture as it was before the fade-out.
    effect.render(9.0, 0.0, 0.0);
    EXPECT_EQ(rig.pixel(0, 0), fullStrength(0x80));
}

TEST(CredzEffect, PicaddPastTheLastPictureKeepsTheLastAndFadesOnlyWhereItLies)
{
    for (int picadds : {5, 6, 9}) {
        EffectTestBed rig;
        addPictures(rig);
        rig.fillFrame(0x11223344);
        CredzEffect effect(rig.context);
        for (int i = 0; i < picadds; ++i)
            effect.setAttribute("picadd", "1");
        effect.render(1.0, 0.0, 0.0);
        effect.render(3.0, 0.0, 0.0);
        EXPECT_EQ(rig.pixel(0, 0), fullStrength(0xC0)) << picadds;
        EXPECT_EQ(rig.pixel(275, 78), fullStrength(0xC0)) << picadds;
        // The 276 x 79 picture leaves the rest of the frame as it was.
        EXPECT_EQ(rig.pixel(276, 0), 0x11223344u) << picadds;
        EXPECT_EQ(rig.pixel(0, 79), 0x11223344u) << picadds;
    }
}

TEST(CredzEffect, SlideInStopsAtColumn118)
{
    EffectTestBed rig;
    addPictures(rig);
    CredzEffect effect(rig.context);
    effect.setAttribute("mode", "2");
    rig.fillFrame(0);
    effect.render(20.0, 0.0, 0.0);
    // x = 512: still outside the frame.
    EXPECT_EQ(countChanged(std::vector<uint32_t>(512 * 256, 0), rig.frameCopy()), 0);
    // One second on: x = 432. Opaque 0xC0 blended shows as 0xC0 x 255 >> 8 = 0xBF.
    effect.render(21.0, 0.0, 0.0);
    EXPECT_EQ(rig.pixel(432, 88), 0xFEBFBFBFu);
    EXPECT_EQ(rig.pixel(511, 166), 0xFEBFBFBFu);
    EXPECT_EQ(rig.pixel(431, 88), 0u);
    EXPECT_EQ(rig.pixel(432, 87), 0u);
    EXPECT_EQ(rig.pixel(432, 167), 0u);
    rig.fillFrame(0);
    effect.render(25.0, 0.0, 0.0);
    EXPECT_EQ(rig.pixel(118, 88), 0xFEBFBFBFu);
    EXPECT_EQ(rig.pixel(393, 166), 0xFEBFBFBFu);
    EXPECT_EQ(rig.pixel(117, 88), 0u);
    EXPECT_EQ(rig.pixel(394, 88), 0u);
}

TEST(CredzEffect, ZoomAwayStretchesTheLastPicture)
{
    EffectTestBed rig;
    addPictures(rig);
    CredzEffect effect(rig.context);
    effect.setAttribute("mode", "3");
    effect.render(4.0, 0.0, 0.0);
    // e = 0: (118, 88, 276, 79), where the slide left it.
    EXPECT_EQ(rig.pixel(118, 88), 0xFEBFBFBFu);
    EXPECT_EQ(rig.pixel(393, 166), 0xFEBFBFBFu);
    EXPECT_EQ(rig.pixel(117, 88), 0u);
    EXPECT_EQ(rig.pixel(394, 166), 0u);
    EXPECT_EQ(rig.pixel(118, 167), 0u);
    // e = 0.5: (-46, 56, 304, 143), clipped on the left: columns 0..257, rows 56..198.
    rig.fillFrame(0);
    effect.render(4.5, 0.0, 0.0);
    EXPECT_EQ(rig.pixel(0, 56), 0xFEBFBFBFu);
    EXPECT_EQ(rig.pixel(257, 198), 0xFEBFBFBFu);
    EXPECT_EQ(rig.pixel(258, 100), 0u);
    EXPECT_EQ(rig.pixel(100, 55), 0u);
    EXPECT_EQ(rig.pixel(100, 199), 0u);
    // Long before the trigger width and height are both negative: nothing is drawn.
    rig.fillFrame(0);
    effect.render(-2.0, 0.0, 0.0);
    EXPECT_EQ(countChanged(std::vector<uint32_t>(512 * 256, 0), rig.frameCopy()), 0);
}

TEST(CredzEffect, ModeTriggerSwitchesAtOnceAndRestartsTheClock)
{
    EffectTestBed rig;
    addPictures(rig);
    CredzEffect effect(rig.context);
    effect.setAttribute("mode", "1");
    effect.render(10.0, 0.0, 0.0);
    effect.render(10.4, 0.0, 0.0);
    std::vector<uint32_t> fading = rig.frameCopy();
    effect.setAttribute("mode", "2");
    effect.render(11.0, 0.0, 0.0);
    // The slide starts over at x = 512 and draws nothing yet.
    EXPECT_EQ(countChanged(fading, rig.frameCopy()), 0);
    effect.render(12.0, 0.0, 0.0);
    EXPECT_EQ(rig.pixel(432, 88), 0xFEBFBFBFu);
}

TEST(CredzEffect, ModeValuesAreDecimalAndUnknownModesDrawNothing)
{
    EffectTestBed rig;
    addPictures(rig);
    CredzEffect effect(rig.context);
    effect.render(0.0, 0.0, 0.0);
    rig.fillFrame(0x11223344);
    effect.setAttribute("mode", "7");
    effect.render(1.0, 0.0, 0.0);
    effect.render(2.0, 0.0, 0.0);
    EXPECT_EQ(countChanged(std::vector<uint32_t>(512 * 256, 0x11223344), rig.frameCopy()), 0);
    // " 3x" reads as 3; "abc" as 0, the fade-in.
    effect.setAttribute("mode", " 3x");
    effect.render(3.0, 0.0, 0.0);
    EXPECT_EQ(rig.pixel(118, 88), 0xFEBFBFBFu);
    effect.setAttribute("mode", "abc");
    effect.render(4.0, 0.0, 0.0);
    EXPECT_EQ(rig.pixel(0, 0), 0xFD000000u);
    // Unknown names change nothing.
    effect.setAttribute("Mode", "2");
    effect.setAttribute("PICADD", "");
    effect.render(6.0, 0.0, 0.0);
    EXPECT_EQ(rig.pixel(0, 0), fullStrength(0x20));
}
