#include <gtest/gtest.h>

#include "EffectTestSupport.h"
#include "effects/MunScrollEffect.h"

namespace {

const uint32_t BACKGROUND = 0xFF204060;
const uint32_t EDGE = 0xFF0000FF; // the foreground's left column; the rest is transparent
const uint32_t WHITE = 0xFFFFFFFF;

// Text pixel (c, r): opaque, colour naming its place; column 17 half transparent grey,
// column 18 fully transparent.
uint32_t textPixel(int c, int r)
{
    if (c == 17)
        return 0x80C8C8C8;
    if (c == 18)
        return 0x00FFFFFF;
    return 0xFF000000u | (c >> 8) << 16 | (c & 0xFF) << 8 | r;
}

class MunScrollEffectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Helper::Image32 picture;
        paint(picture, 200, 256, [](int x, int) { return x == 0 ? EDGE : 0x00000000u; });
        bed.addPng("munscroll/scream_foreground.png", picture);
        paint(picture, 300, 64, [](int, int) { return BACKGROUND; });
        bed.addPng("munscroll/scream_background.png", picture);
        paint(picture, 600, 30, textPixel);
        bed.addPng("munscroll/scroller_text.png", picture);
        effect = std::make_unique<MunScrollEffect>(bed.context);
        bed.fillFrame(WHITE);
    }

    // The face at column x: background then foreground blended over white, the foreground's
    // left column opaque.
    void expectFaceAt(int x)
    {
        uint32_t behind = blendOver(BACKGROUND, WHITE);
        for (int row : {0, 100, 255}) {
            if (x > 0) {
                EXPECT_EQ(bed.pixel(x - 1, row), WHITE) << x;
            }
            EXPECT_EQ(bed.pixel(x, row), blendOver(EDGE, behind)) << x;
            EXPECT_EQ(bed.pixel(x + 1, row), behind) << x;
        }
    }

    EffectTestBed bed;
    std::unique_ptr<MunScrollEffect> effect;
};

} // namespace

TEST_F(MunScrollEffectTest, FaceSlidesInAndRestsAtTheRightEdge)
{
    effect->setAttribute("mun", "in");
    effect->render(10.0, 0.0, 0.0); // latched: x = 512, off the frame
    for (int x = 0; x < 512; ++x)
        ASSERT_EQ(bed.pixel(x, 50), WHITE);
    effect->render(11.0, 1.0, 0.0);
    expectFaceAt(412);
    bed.fillFrame(WHITE);
    effect->render(15.0, 4.0, 0.0); // 512 - 500 is left of 512 - 200: rests there
    expectFaceAt(312);
}

TEST_F(MunScrollEffectTest, SinglePrecisionClockShiftsTheFace)
{
    // 10.3 is kept as 10.300000190734863: one second later e is 0.9999998, so x = 512 - 99.
    effect->setAttribute("mun", "in");
    effect->render(10.3, 0.0, 0.0);
    bed.fillFrame(WHITE);
    effect->render(11.3, 1.0, 0.0);
    expectFaceAt(413);
}

TEST_F(MunScrollEffectTest, FaceSlidesOutAndUnknownValuesAreIgnored)
{
    effect->setAttribute("mun", "IN");
    effect->setAttribute("Mun", "in");
    effect->setAttribute("mun", "in ");
    effect->render(2.0, 0.0, 0.0);
    EXPECT_TRUE(effect->getMunClock().isIdle());
    EXPECT_EQ(bed.pixel(400, 10), WHITE);

    effect->setAttribute("mun", "out");
    effect->render(2.0, 0.0, 0.0);
    expectFaceAt(312);
    bed.fillFrame(WHITE);
    effect->render(2.5, 0.5, 0.0);
    expectFaceAt(362);
}

TEST_F(MunScrollEffectTest, TextScrollsAndWaves)
{
    effect->setAttribute("scroll", "start");
    effect->render(0.15, 0.0, 0.0); // latched: left edge at 512, nothing drawn
    for (int x = 0; x < 512; ++x)
        for (int y = 0; y < 256; ++y)
            ASSERT_EQ(bed.pixel(x, y), WHITE);
    // wave[0] = sin(0.15 * 10.7) * 60 as a float
    EXPECT_EQ(effect->getWave()[0], 59.96490478515625f);
    EXPECT_EQ(effect->getWave()[1], 0.0f);

    // Left edge trunc(512 - (3.5 - 0.15000000596) * 128) = 83. Each column's wave is the last
    // frame's wave[0] times 0.99 per column, rounded to float each time.
    effect->render(3.5, 3.35, 0.0);
    EXPECT_EQ(effect->getWave()[1], 59.365257263183594f);
    EXPECT_EQ(effect->getWave()[100], 21.9490966796875f); // a float 0.99 would give 21.94911...
    EXPECT_EQ(effect->getWave()[442], 0.7057536840438843f);

    struct Column {
        int x, shift;
    };
    for (Column c : {Column{83, 26}, Column{200, 8}, Column{300, 2}, Column{442, 0}}) {
        int textColumn = c.x - 83;
        EXPECT_EQ(bed.pixel(c.x, 115 + c.shift), WHITE) << c.x;
        for (int r = 0; r < 25; ++r)
            EXPECT_EQ(bed.pixel(c.x, 116 + r + c.shift), textPixel(textColumn, r)) << c.x << " " << r;
        EXPECT_EQ(bed.pixel(c.x, 141 + c.shift), WHITE) << c.x; // rows 25.. of the text are not drawn
    }
    EXPECT_EQ(static_cast<int>(effect->getWave()[83]), 26);
    // Column 17 has alpha 128 over white: (200 * 128 >> 8) + (255 * 127 >> 8) = 226, alpha 0.
    EXPECT_EQ(bed.pixel(100, 116 + 21), 0x00E2E2E2u);
    // Column 18 is transparent; nothing is drawn from column 443 on, nor left of the text.
    for (int y = 0; y < 256; ++y) {
        EXPECT_EQ(bed.pixel(101, y), WHITE);
        EXPECT_EQ(bed.pixel(443, y), WHITE);
        EXPECT_EQ(bed.pixel(82, y), WHITE);
    }
}

TEST_F(MunScrollEffectTest, SinglePrecisionScrollClockAndTheEndOfTheText)
{
    effect->setAttribute("scroll", "start");
    effect->render(0.7, 0.0, 0.0); // kept as 0.699999988
    bed.fillFrame(WHITE);
    // 512 - (1.246875 - 0.699999988) * 128 = 440.9999985: the text starts at column 441.
    effect->render(1.246875, 0.0, 0.0);
    EXPECT_EQ(bed.pixel(440, 116), WHITE);
    EXPECT_EQ(bed.pixel(441, 116), textPixel(0, 0));
    EXPECT_EQ(bed.pixel(442, 116), textPixel(1, 0));

    // Much later the 600 columns have passed: columns right of the text stay untouched.
    bed.fillFrame(WHITE);
    effect->render(0.7 + 5.5625 + 0.1, 0.0, 0.0); // left edge trunc(512 - 5.6625 * 128) = -212
    EXPECT_EQ(bed.pixel(0, 116 + static_cast<int>(effect->getWave()[0])), textPixel(212, 0));
    EXPECT_NE(bed.pixel(387, 116 + static_cast<int>(effect->getWave()[387])), WHITE);
    for (int y = 0; y < 256; ++y)
        ASSERT_EQ(bed.pixel(388, y), WHITE) << y;

    // "stop" hides the text at once and freezes the wave.
    effect->setAttribute("scroll", "stop");
    float before = effect->getWave()[10];
    bed.fillFrame(WHITE);
    effect->render(7.0, 0.0, 0.0);
    EXPECT_EQ(effect->getWave()[10], before);
    for (int x = 0; x < 512; ++x)
        ASSERT_EQ(bed.pixel(x, 128), WHITE);
}

TEST(MunScrollEffectPictures, ShortTextPictureDrawsTheRowsItHas)
{
    EffectTestBed bed;
    Helper::Image32 picture;
    paint(picture, 20, 256, [](int, int) { return 0u; });
    bed.addPng("munscroll/scream_foreground.png", picture);
    bed.addPng("munscroll/scream_background.png", picture);
    paint(picture, 100, 10, [](int c, int r) { return 0xFF000000u | c << 8 | r; });
    bed.addPng("munscroll/scroller_text.png", picture);
    MunScrollEffect effect(bed.context);
    bed.fillFrame(WHITE);
    effect.setAttribute("scroll", "start");
    effect.render(0.0, 0.0, 0.0); // wave[0] = sin(0) = 0, left edge 512
    effect.render(1.0, 1.0, 0.0); // left edge 384, every column's wave still 0 but column 0
    EXPECT_EQ(bed.pixel(384, 116), 0xFF000000u);
    EXPECT_EQ(bed.pixel(400, 125), 0xFF000000u | 16 << 8 | 9);
    EXPECT_EQ(bed.pixel(400, 126), WHITE);
    EXPECT_EQ(bed.pixel(383, 116), WHITE);
}
