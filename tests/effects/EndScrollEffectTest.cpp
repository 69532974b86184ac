#include <gtest/gtest.h>

#include "EffectTestSupport.h"
#include "effects/EndScrollEffect.h"
#include "support/Exception.h"

namespace {

const uint32_t GREY = 0xFF404040;
const uint32_t MARGIN = 0x88660000;
const uint32_t INK = 0xFEFEFEFE; // opaque white glyph blended onto the margin, then OR 0x88000000

class EndScrollEffectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A 128 x 128 font: 8 x 8 cells, only 'A' (row 4, column 1) inked, all opaque white.
        Helper::Image32 font;
        paint(font, 128, 128, [](int x, int y) { return x / 8 == 1 && y / 8 == 4 ? 0xFFFFFFFFu : 0u; });
        bed.addTga("system/font.tga", font);
        effect = std::make_unique<EndScrollEffect>(bed.context);
        bed.fillFrame(GREY);
    }

    EffectTestBed bed;
    std::unique_ptr<EndScrollEffect> effect;
};

} // namespace

TEST_F(EndScrollEffectTest, CurveTable)
{
    struct Case {
        int i, n, entry;
    };
    const Case cases[] = {
        // Column 256: a = 0, window column 160, h = 18536; rows (0x180000 - 50h + nh) >> 16.
        {256, 0, 9 * 320 + 160},
        {256, 50, 24 * 320 + 160},
        {256, 69, 29 * 320 + 160},
        // Column 0: a = atan(-5.024), window column trunc(-70.03 + 160) = 89, h = 0: row 24.
        {0, 0, 24 * 320 + 89},
        {0, 69, 24 * 320 + 89},
        // Column 264: h = 18755, the largest; column 167.
        {264, 0, 9 * 320 + 167},
        // Column 511: h = 5136, column 229: rows 20 .. 25.
        {511, 0, 20 * 320 + 229},
        {511, 69, 25 * 320 + 229},
        // Column 1: h = 15, column 90: r = 0x180000 - 750 falls just below row 24.
        {1, 0, 23 * 320 + 90},
        {1, 50, 24 * 320 + 90},
    };
    for (const Case& c : cases)
        EXPECT_EQ(effect->getTable()[c.n * 512 + c.i], c.entry) << c.i << "," << c.n;
    for (int k = 0; k < 512 * 70; ++k) {
        ASSERT_GE(effect->getTable()[k], 4 * 320);
        ASSERT_LT(effect->getTable()[k], 32 * 320);
    }
}

TEST_F(EndScrollEffectTest, TextImage)
{
    // "default setting" in this font: 14 empty glyphs of width -1 and one space of width -2,
    // each plus spacing 2, then plus 1 - 2: 14 - 1 = 13.
    EXPECT_EQ(effect->getTextImage().getWidth(), 13 + 640);
    effect->setAttribute("text", "");
    EXPECT_EQ(effect->getTextImage().getWidth(), 640);
    EXPECT_EQ(effect->getTextImage().getHeight(), 40);
    for (int k = 0; k < 640 * 40; ++k)
        ASSERT_EQ(effect->getTextImage().getPixels()[k], MARGIN);

    effect->setAttribute("Text", "ignored");
    effect->setAttribute("text", "AA"); // (7 + 2) * 2 + 1 - 2 = 17
    const Helper::Image32& image = effect->getTextImage();
    ASSERT_EQ(image.getWidth(), 17 + 640);
    auto at = [&](int x, int y) { return image.getPixels()[y * image.getWidth() + x]; };
    EXPECT_EQ(at(320, 16), INK);
    EXPECT_EQ(at(327, 23), INK);
    EXPECT_EQ(at(328, 16), MARGIN); // the spacing column
    EXPECT_EQ(at(329, 16), INK);
    EXPECT_EQ(at(320, 15), MARGIN);
    EXPECT_EQ(at(320, 24), MARGIN);
    EXPECT_EQ(at(319, 20), MARGIN);
}

TEST_F(EndScrollEffectTest, OverlongTextIsCutToAnHourOfScrolling)
{
    // 'A' advances 9 pixels, the empty glyphs 1: the line is cut to the longest prefix of at
    // most 360000 characters and pixels. 5.4 million characters once asked for an 8.6 GB strip.
    struct Case {
        std::string text;
        int width; // of the text kept, margins excluded
    };
    const Case cases[] = {
        {std::string(40000, 'A'), 40000 * 9 - 1},          // 359999: kept whole
        {std::string(40001, 'A'), 40000 * 9 - 1},          // one more would be 360008
        {std::string(5'400'000, 'A'), 40000 * 9 - 1},      //
        {std::string(5'400'000, 'B'), 360000 - 1},         // cut by characters first
        {std::string(359990, 'B') + "AA", 359990 + 9 - 1}, // 'A' fits, the second does not
    };
    for (const Case& c : cases) {
        effect->setAttribute("text", c.text);
        EXPECT_EQ(effect->getTextImage().getWidth(), c.width + 640) << c.text.size();
        EXPECT_EQ(effect->getTextImage().getHeight(), 40);
    }
    // The strip's last column is still margin, and the frame still renders.
    const Helper::Image32& image = effect->getTextImage();
    EXPECT_EQ(image.getPixels()[39 * image.getWidth() + image.getWidth() - 1], MARGIN);
    effect->render(3600.0, 0.0, 0.0);
}

TEST_F(EndScrollEffectTest, BandOverTheFrame)
{
    effect->setAttribute("text", "AA");
    // time 1.6: the line is 160 columns in, so window column 160 is the first text column;
    // the band's top row is trunc(sin(3.2) * 80 + 92) = 87.
    effect->render(1.6, 0.0, 0.0);
    const int y = 87;
    EXPECT_EQ(bed.pixel(256, y - 1), GREY);
    EXPECT_EQ(bed.pixel(256, y), blendOver(0xFFEEEE00, GREY));
    EXPECT_EQ(bed.pixel(256, y + 69), blendOver(0xFFEEEE00, GREY));
    EXPECT_EQ(bed.pixel(256, y + 70), GREY);
    // Band (256, 30) shows window row (0x180000 - 20 * 18536) >> 16 = 18: text row 2 of the glyph.
    EXPECT_EQ(bed.pixel(256, y + 30), blendOver(INK, GREY));
    // Band (256, 50) shows window row 24, below the glyphs.
    EXPECT_EQ(bed.pixel(256, y + 50), blendOver(MARGIN, GREY));
    // Band column 0 shows window column 89: margin on every row.
    EXPECT_EQ(bed.pixel(0, y + 1), blendOver(MARGIN, GREY));
    EXPECT_EQ(bed.pixel(0, y + 68), blendOver(MARGIN, GREY));
    EXPECT_EQ(effect->getWindow().getPixels()[24 * 320 + 160], MARGIN);
    EXPECT_EQ(effect->getWindow().getPixels()[18 * 320 + 160], INK);
    EXPECT_EQ(effect->getWindow().getPixels()[18 * 320 + 159], MARGIN);

    bed.fillFrame(GREY);
    effect->render(0.785, 0.0, 0.0); // trunc(sin(1.57) * 80 + 92) = 171
    EXPECT_EQ(bed.pixel(100, 170), GREY);
    EXPECT_EQ(bed.pixel(100, 171), blendOver(0xFFEEEE00, GREY));
    EXPECT_EQ(bed.pixel(100, 240), blendOver(0xFFEEEE00, GREY));
    EXPECT_EQ(bed.pixel(100, 241), GREY);
}

TEST_F(EndScrollEffectTest, WindowNeverReachedShowsTheMargin)
{
    // At time 10 the line (653 columns) lies wholly left of the window: the blit draws nothing.
    effect->render(10.0, 0.0, 0.0);
    for (int k = 0; k < 320 * 40; ++k)
        ASSERT_EQ(effect->getWindow().getPixels()[k], MARGIN) << k;
}

TEST(EndScrollEffectFont, MissingFontThrows)
{
    EffectTestBed bed;
    EXPECT_THROW(EndScrollEffect effect(bed.context), Helper::Exception);
}
