/*
 * Tests the VU meter: the "setVU" trigger draws two random levels, right then left, each draw mod
 * 20 times 0.01 plus 0.8 in single precision. Each render turns the levels into a clip rectangle
 * of the bar picture. The rectangle starts at trunc(256 - left * 256) and is trunc((right + left)
 * * 256) wide. The levels decay with the time passed since the previous decay and stop at 0.
 */
#include <gtest/gtest.h>

#include "EffectTestSupport.h"
#include "effects/Random.h"
#include "effects/VuMeterEffect.h"

namespace {

// Every bar pixel has this one opaque colour, so the drawn part looks the same wherever the clip
// falls.
const uint32_t BAR = 0xFF30A050;

class VuMeterEffectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Helper::Image32 picture;
        paint(picture, 512, 32, [](int, int) { return BAR; });
        bed.addPng("vu-meter/staplar.png", picture);
        effect = std::make_unique<VuMeterEffect>(bed.context);
        // Reset after construction so each test's first two draws are 41 and 18467.
        resetRandom();
    }
    // Columns from..to-1 of rows 0..31 show the bar; everything else stays black.
    void expectVisible(int from, int to)
    {
        // Rows 0 and 31 are the bar's top and bottom, and row 32, just below it, must stay black.
        for (int x = 0; x < 512; ++x) {
            bool inside = x >= from && x < to;
            ASSERT_EQ(bed.pixel(x, 0), inside ? blendOver(BAR, 0) : 0u) << x;
            ASSERT_EQ(bed.pixel(x, 31), inside ? blendOver(BAR, 0) : 0u) << x;
            ASSERT_EQ(bed.pixel(x, 32), 0u) << x;
        }
    }
    void render(double time)
    {
        // Clearing first keeps pixels from a wider, earlier clip from passing as visible.
        bed.fillFrame(0);
        effect->render(time, 0.0, 0.0);
    }

    EffectTestBed bed;
    std::unique_ptr<VuMeterEffect> effect;
};

} // namespace

TEST_F(VuMeterEffectTest, NothingBeforeTheFirstKick)
{
    render(0.5);
    EXPECT_EQ(effect->getClipRect().width, 0);
    expectVisible(0, 0);
}

TEST_F(VuMeterEffectTest, KickDrawsRightThenLeftInSinglePrecision)
{
    // "setvu" differs from "setVU" in case and leaves both levels at 0.
    effect->setAttribute("setvu", "");
    EXPECT_EQ(effect->getRightLevel(), 0.0f);
    effect->setAttribute("setVU", "whatever");
    // 41 % 20 = 1 for the right level, 18467 % 20 = 7 for the left.
    EXPECT_EQ(effect->getRightLevel(), 1.0f * 0.01f + 0.8f);
    EXPECT_EQ(effect->getLeftLevel(), 7.0f * 0.01f + 0.8f);
    // -1 means no render since the kick; the next render adopts its own time as the decay start.
    EXPECT_EQ(effect->getLastDecay(), -1.0f);
    EXPECT_EQ(nextRandom(), 6334);

    render(1.0); // takes its time as the decay start, nothing decays
    // x = trunc(256 - 0.87f * 256) = 33, width = trunc((0.81f + 0.87f) * 256) = 430
    EXPECT_EQ(effect->getClipRect(), (Helper::Rect{33, 0, 430, 32}));
    expectVisible(33, 463);

    render(1.002); // 2 ms: no decay
    EXPECT_EQ(effect->getLastDecay(), 1.0f);
    render(1.3); // 0.3 s: levels 0.51 and 0.57
    // The 0.3 s elapsed is subtracted in double and the result stored as float.
    EXPECT_EQ(effect->getRightLevel(), static_cast<float>(0.81f - (1.3 - 1.0)));
    // x = trunc(256 - 0.57 * 256) = trunc(110.08) = 110, and the width is trunc(1.08 * 256) =
    // trunc(276.48) = 276.
    EXPECT_EQ(effect->getClipRect(), (Helper::Rect{110, 0, 276, 32}));
    expectVisible(110, 386);

    render(0.5); // a seek backwards decays nothing
    EXPECT_EQ(effect->getClipRect(), (Helper::Rect{110, 0, 276, 32}));
    // 1.2 s later both levels would go negative and rest at 0, leaving a clip of width 0.
    render(2.5);
    EXPECT_EQ(effect->getLeftLevel(), 0.0f);
    EXPECT_EQ(effect->getRightLevel(), 0.0f);
    expectVisible(0, 0);
}

TEST_F(VuMeterEffectTest, ClipRectangleFromTheLevels)
{
    struct Case {
        uint32_t state; // a sequence state whose next two values are the draws
        float right, left;
        Helper::Rect clip;
    };
    const Case cases[] = {
        {0xB040051Du, 0.85f, 0.87f, {33, 0, 440, 32}}, // draws 25, 7
        {0x3100C9C3u, 0.85f, 0.85f, {38, 0, 435, 32}}, // draws 5, 25: trunc(256 - 217.6), trunc(1.7 * 256)
    };
    for (const Case& c : cases) {
        resetRandom(c.state);
        effect->setAttribute("setVU", "");
        EXPECT_EQ(effect->getRightLevel(), c.right);
        EXPECT_EQ(effect->getLeftLevel(), c.left);
        // Each pass renders at the time of its kick, so the clip reflects the drawn levels
        // undecayed.
        render(4.0);
        EXPECT_EQ(effect->getClipRect(), c.clip);
        expectVisible(c.clip.x, c.clip.x + c.clip.width);
    }
}

TEST(VuMeterEffectPicture, TallPictureIsCutAtTheFrame)
{
    EffectTestBed bed;
    Helper::Image32 picture;
    paint(picture, 100, 300, [](int, int) { return BAR; });
    bed.addPng("vu-meter/staplar.png", picture);
    VuMeterEffect effect(bed.context);
    resetRandom();
    effect.setAttribute("setVU", "");
    effect.render(0.0, 0.0, 0.0);
    // The clip height stops at the 256-row frame, though the picture is 300 tall and only 100
    // wide.
    EXPECT_EQ(effect.getClipRect(), (Helper::Rect{33, 0, 430, 256}));
    EXPECT_EQ(bed.pixel(33, 255), blendOver(BAR, 0));
    EXPECT_EQ(bed.pixel(99, 255), blendOver(BAR, 0));
    EXPECT_EQ(bed.pixel(100, 255), 0u); // the picture is only 100 wide
    EXPECT_EQ(bed.pixel(32, 255), 0u);
}
