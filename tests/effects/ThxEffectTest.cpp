#include <gtest/gtest.h>

#include "effects/ThxEffect.h"
#include "tests/effects/EffectTestSupport.h"

namespace {

// Card: opaque grey 0x80 with a white bottom-right pixel. Strip: 256 x 40, its column in the
// blue byte and its row in the green byte.
void addPictures(EffectTestBed& rig, int cardWidth = 512, int cardHeight = 256)
{
    rig.addPicture("thx/thx.png", cardWidth, cardHeight, [cardWidth, cardHeight](int x, int y) {
        return x == cardWidth - 1 && y == cardHeight - 1 ? 0xFFFFFFFFu : 0xFF808080u;
    });
    rig.addPicture("thx/thx_listen.png", 256, 40,
                   [](int x, int y) { return 0xFF000000u | static_cast<uint32_t>(y << 8 | x); });
}

} // namespace

TEST(ThxEffect, FadeLevels)
{
    struct Case {
        double elapsed;
        uint32_t level;
    };
    const Case cases[] = {{0.0, 0},
                          {1.0, 63},
                          {3.99, 254},
                          {4.0, 255},
                          {60.0, 255},
                          // Negative levels read as unsigned are above 255; -0.06 truncates to 0.
                          {-1.0, 255},
                          {-0.001, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(ThxEffect::fadeLevel(c.elapsed), c.level) << c.elapsed;
}

TEST(ThxEffect, DrawsNothingUntilStarted)
{
    EffectTestBed rig;
    addPictures(rig);
    rig.fillFrame(0x11223344);
    ThxEffect effect(rig.context);
    effect.setAttribute("start", "listen");
    effect.setAttribute("start", "THX");
    effect.setAttribute("Start", "thx");
    effect.render(0.0, 0.0, 0.0);
    effect.render(5.0, 0.0, 0.0);
    EXPECT_EQ(countChanged(std::vector<uint32_t>(512 * 256, 0x11223344), rig.frameCopy()), 0);
}

TEST(ThxEffect, CardRisesOutOfBlackOverFourSeconds)
{
    struct Step {
        double time;
        uint32_t grey;
        uint32_t white;
    };
    const Step steps[] = {
        // Latching render: level 0, every byte 0, alpha 0 too.
        {3.0, 0x00000000, 0x00000000},
        // e = 1: level 63, inverse 192: b x 62 >> 8.
        {4.0, 0x001F1F1F, 0x003D3D3D},
        // e = 4 and after: b x 254 >> 8.
        {7.0, 0x007F7F7F, 0x00FDFDFD},
        {30.0, 0x007F7F7F, 0x00FDFDFD},
        // Seeking back before the latch shows the card at full strength...
        {2.0, 0x007F7F7F, 0x00FDFDFD},
        // ...except within the first 1/63.75 s, where the level truncates to 0.
        {2.999, 0x00000000, 0x00000000},
    };
    EffectTestBed rig;
    addPictures(rig);
    ThxEffect effect(rig.context);
    effect.setAttribute("start", "thx");
    for (const Step& s : steps) {
        rig.fillFrame(0x11223344);
        effect.render(s.time, 0.0, 0.0);
        EXPECT_EQ(rig.pixel(0, 0), s.grey) << s.time;
        EXPECT_EQ(rig.pixel(511, 255), s.white) << s.time;
    }
    // Starting again fades up from black again.
    effect.setAttribute("start", "thx");
    effect.render(40.0, 0.0, 0.0);
    EXPECT_EQ(rig.pixel(0, 0), 0u);
}

TEST(ThxEffect, StripIsStretchedAlongTheBottomEdgeForGood)
{
    EffectTestBed rig;
    addPictures(rig);
    ThxEffect effect(rig.context);
    // Listen before thx: both appear together once thx arrives.
    effect.setAttribute("start", "listen");
    effect.render(1.0, 0.0, 0.0);
    EXPECT_EQ(rig.pixel(0, 255), 0u);
    effect.setAttribute("start", "thx");
    effect.render(2.0, 0.0, 0.0);
    effect.render(7.0, 0.0, 0.0);
    // Rows 216..255, each strip pixel twice as wide, copied with its alpha.
    EXPECT_EQ(rig.pixel(0, 216), 0xFF000000u);
    EXPECT_EQ(rig.pixel(3, 216), 0xFF000001u);
    EXPECT_EQ(rig.pixel(200, 230), 0xFF000E64u);
    EXPECT_EQ(rig.pixel(511, 255), 0xFF0027FFu);
    EXPECT_EQ(rig.pixel(0, 215), 0x007F7F7Fu);
    effect.render(8.0, 0.0, 0.0);
    EXPECT_EQ(rig.pixel(511, 255), 0xFF0027FFu);
}

TEST(ThxEffect, SmallerCardFadesOnlyWhereItLies)
{
    EffectTestBed rig;
    addPictures(rig, 100, 50);
    rig.fillFrame(0x11223344);
    ThxEffect effect(rig.context);
    effect.setAttribute("start", "thx");
    effect.render(0.0, 0.0, 0.0);
    effect.render(5.0, 0.0, 0.0);
    EXPECT_EQ(rig.pixel(0, 0), 0x007F7F7Fu);
    EXPECT_EQ(rig.pixel(99, 49), 0x00FDFDFDu);
    EXPECT_EQ(rig.pixel(100, 0), 0x11223344u);
    EXPECT_EQ(rig.pixel(0, 50), 0x11223344u);
}
