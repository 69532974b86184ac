/*
 * Checks that GridEffect adds one dot on row 10, at column trunc(511 * progress), to whatever the
 * frame already holds. The "color" trigger is read as a decimal number, and the default colour is
 * 0x00EEFFEE. Each test makes a fresh bed and effect, so no dot carries over between cases.
 */
#include <gtest/gtest.h>

#include "effects/GridEffect.h"
#include "tests/effects/EffectTestSupport.h"

TEST(GridEffect, PlotsOneDotOnRowTenAtTheProgressColumn)
{
    struct Case {
        double progress;
        int column;
    };
    // Column trunc(511 * progress): 255.5 -> 255, 510.489 -> 510.
    const Case cases[] = {{0.0, 0}, {0.5, 255}, {0.999, 510}, {0.25, 127}};
    for (const Case& c : cases) {
        EffectTestBed rig;
        rig.fillFrame(0x01010101);
        GridEffect effect(rig.context);
        std::vector<uint32_t> before = rig.frameCopy();
        effect.render(3.0, 0.02, c.progress);
        EXPECT_EQ(rig.pixel(c.column, 10), 0x00EEFFEEu) << c.progress;
        // Exactly one pixel differs from the 0x01010101 fill, so render neither clears nor redraws
        // the rest of the frame.
        EXPECT_EQ(countChanged(before, rig.frameCopy()), 1) << c.progress;
    }
}

TEST(GridEffect, ColourTriggerIsADecimalNumber)
{
    struct Case {
        const char* value;
        uint32_t expected;
    };
    // Leading blanks are skipped and reading stops at the first non-digit, so "  255xyz" gives
    // 255. "-1" wraps to all bits set, and "abc" or "" give 0.
    const Case cases[] = {{"16711680", 0x00FF0000}, {"abc", 0},        {"  255xyz", 0x000000FF},
                          {"-1", 0xFFFFFFFF},       {"+4096", 0x1000}, {"", 0}};
    for (const Case& c : cases) {
        EffectTestBed rig;
        rig.fillFrame(0x01010101);
        GridEffect effect(rig.context);
        effect.setAttribute("color", c.value);
        effect.render(0.0, 0.0, 0.5);
        EXPECT_EQ(rig.pixel(255, 10), c.expected) << '"' << c.value << '"';
    }
}

TEST(GridEffect, DotsAddUpOverFramesAndOtherNamesAreIgnored)
{
    EffectTestBed rig;
    GridEffect effect(rig.context);
    // The name must match exactly, so "COLOR" leaves the default colour in place.
    effect.setAttribute("COLOR", "255");
    effect.render(0.0, 0.0, 0.0);
    effect.render(0.1, 0.1, 0.1);
    // The dot from the first frame survives the second, at column 0. The second lands at trunc(511
    // * 0.1) = trunc(51.1) = 51.
    EXPECT_EQ(rig.pixel(0, 10), 0x00EEFFEEu);
    EXPECT_EQ(rig.pixel(51, 10), 0x00EEFFEEu);
}
