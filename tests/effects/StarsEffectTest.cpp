#include <gtest/gtest.h>

#include "EffectTestSupport.h"
#include "effects/Random.h"
#include "effects/StarsEffect.h"
#include "support/Exception.h"

namespace {

// Picture k pixel (x, y) names itself, so an added pixel on a black frame shows which picture
// and which part of it was drawn.
uint32_t starPixel(int k, int x, int y) { return 0xFF000000u | k << 16 | x << 8 | y; }

std::string starName(int k)
{
    char name[32];
    std::snprintf(name, sizeof name, "stars/test%04d.png", k);
    return name;
}

void addStars(EffectTestBed& bed, int smallIndex = -1)
{
    for (int k = 0; k < 16; ++k) {
        Helper::Image32 picture;
        int w = k == smallIndex ? 40 : 50, h = k == smallIndex ? 60 : 50;
        paint(picture, w, h, [k](int x, int y) { return starPixel(k, x, y); });
        bed.addPng(starName(k), picture);
    }
}

class StarsEffectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        addStars(bed);
        effect = std::make_unique<StarsEffect>(bed.context);
        resetRandom();
    }
    // The cell's top-left visible pixel, or 0 if nothing was drawn there.
    uint32_t cellCorner(int column, int row) { return bed.pixel(36 * column, 36 * row); }
    void render(double time, double progress)
    {
        bed.fillFrame(0);
        effect->render(time, 0.0, progress);
    }

    EffectTestBed bed;
    std::unique_ptr<StarsEffect> effect;
};

} // namespace

TEST_F(StarsEffectTest, FreshGridInModeTwoDrawsNothing)
{
    EXPECT_EQ(effect->getMode(), 2);
    render(0.0, 0.0);
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ(effect->getCells()[i], 0);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 512; ++x)
            ASSERT_EQ(bed.pixel(x, y), 0u) << x << "," << y;
}

TEST_F(StarsEffectTest, RowsReleasedFromTheTop)
{
    render(0.06, 0.5); // a tick: every cell 1, no row cleared
    EXPECT_EQ(cellCorner(0, 0), starPixel(1, 14, 14));
    EXPECT_EQ(cellCorner(5, 7), starPixel(1, 14, 14));
    // The grid is wider and taller than the frame: column 14 shows 8 columns, row 7 four rows.
    EXPECT_EQ(bed.pixel(511, 255), starPixel(1, 14 + 7, 14 + 3));

    render(0.07, 0.1); // no tick; r = 1 clears rows 1..7
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ(effect->getCells()[i], i < 16 ? 1 : 0) << i;
    EXPECT_EQ(cellCorner(3, 0), starPixel(1, 14, 14));
    EXPECT_EQ(cellCorner(3, 1), 0u);

    // Counting stops at picture 15.
    for (int tick = 1; tick <= 20; ++tick)
        render(0.07 + tick * 0.06, 0.5);
    EXPECT_EQ(effect->getCells()[0], 15);
    EXPECT_EQ(effect->getCells()[127], 15);
    EXPECT_EQ(cellCorner(2, 2), starPixel(15, 14, 14));
}

TEST_F(StarsEffectTest, TickEveryFiftyMillisecondsOfSinglePrecisionTime)
{
    render(0.06, 0.5);
    EXPECT_EQ(effect->getLastTick(), 0.06f);
    render(0.09, 0.5); // 30 ms later
    EXPECT_EQ(effect->getCells()[0], 1);
    // 0.11 is past 0.06f + 0.05 = 0.10999999866 (with a double 0.06 it would not be).
    render(0.11, 0.5);
    EXPECT_EQ(effect->getCells()[0], 2);
    render(0.03, 0.5); // seek backwards: one tick at once
    EXPECT_EQ(effect->getCells()[0], 3);
    EXPECT_EQ(effect->getLastTick(), 0.03f);
}

TEST_F(StarsEffectTest, SparkleDrawsValueThenCellFiveTimes)
{
    effect->setAttribute("mode", "1");
    render(0.0, 0.0);
    // Pairs from the start of the sequence: (41 % 15, 18467 % 128) = (11, 35), then (4, 4),
    // (14, 108), (3, 46), (7, 16).
    const int expected[][2] = {{35, 11}, {4, 4}, {108, 14}, {46, 3}, {16, 7}};
    int lit = 0;
    for (int i = 0; i < 128; ++i)
        lit += effect->getCells()[i] != 0;
    EXPECT_EQ(lit, 5);
    for (const auto& e : expected) {
        EXPECT_EQ(effect->getCells()[e[0]], e[1]) << e[0];
        EXPECT_EQ(cellCorner(e[0] % 16, e[0] / 16), starPixel(e[1], 14, 14)) << e[0];
    }
    EXPECT_EQ(nextRandom(), 5705); // exactly ten values drawn
}

TEST_F(StarsEffectTest, OtherModesDrawNoRandomValues)
{
    for (const char* mode : {"2", "3", "7", "0"}) {
        effect->setAttribute("mode", mode);
        render(0.0, 0.2);
    }
    effect->setAttribute("Mode", "1"); // not the trigger's name
    render(0.0, 0.2);
    EXPECT_EQ(nextRandom(), 41);
    EXPECT_EQ(effect->getMode(), 0);
}

TEST_F(StarsEffectTest, RowsFromTheBottomShowPictureFifteen)
{
    effect->setAttribute("mode", "3");
    render(0.0, 0.0); // r = 0: row 7 set to 16, shown as picture 15
    EXPECT_EQ(effect->getCells()[7 * 16 + 4], 16);
    EXPECT_EQ(bed.pixel(36 * 4 + 5, 252 + 1), starPixel(15, 14 + 5, 14 + 1));
    render(0.3, 0.3); // tick: 16 becomes 15; r = 4 sets row 3
    EXPECT_EQ(effect->getCells()[7 * 16], 15);
    EXPECT_EQ(effect->getCells()[3 * 16 + 9], 16);
    EXPECT_EQ(cellCorner(9, 3), starPixel(15, 14, 14));
    EXPECT_EQ(cellCorner(9, 2), starPixel(1, 14, 14)); // every other cell ticked from 0 to 1
}

TEST(StarsEffectPictures, LoadsSixteenNamesAndRefusesSmallPictures)
{
    EffectTestBed bed;
    addStars(bed, 3);
    try {
        StarsEffect effect(bed.context);
        FAIL() << "a 40 x 60 picture was accepted";
    } catch (const Helper::Exception& e) {
        EXPECT_STREQ(e.what(), "StarsEffect::StarsEffect; 'stars/test0003.png' is 40x60, at least 50x50 required");
    }
    EffectTestBed missing;
    addStars(missing);
    missing.archive->getFile("stars/test0015.png").remove();
    EXPECT_THROW(StarsEffect effect(missing.context), Helper::Exception);
}
