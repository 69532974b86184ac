/*
 * Checks that InvertEffect leaves the frame alone until its "mode" attribute is exactly "invert",
 * and from then on flips every bit of each pixel, alpha included, on each render. Only the exact
 * value "normal" switches it back off. Any other value, or an attribute name in another case,
 * keeps whatever state it had.
 */
#include <gtest/gtest.h>

#include "effects/InvertEffect.h"
#include "tests/effects/EffectTestSupport.h"

TEST(InvertEffect, DoesNothingUntilSwitchedOn)
{
    EffectTestBed rig;
    rig.fillFrame(0x00123456);
    InvertEffect effect(rig.context);
    effect.render(0.0, 0.0, 0.0);
    EXPECT_EQ(rig.pixel(100, 100), 0x00123456u);
}

TEST(InvertEffect, InvertsEveryByteAndTwiceRestores)
{
    EffectTestBed rig;
    rig.fillFrame(0x00123456);
    rig.pixel(511, 255) = 0x80FF0001;
    InvertEffect effect(rig.context);
    effect.setAttribute("mode", "invert");
    effect.render(0.0, 0.0, 0.0);
    // 0x00123456 with all 32 bits flipped is 0xFFEDCBA9, so alpha becomes 0xFF too.
    EXPECT_EQ(rig.pixel(0, 0), 0xFFEDCBA9u);
    EXPECT_EQ(rig.pixel(511, 255), 0x7F00FFFEu);
    // A second entry in the same frame puts the frame back.
    effect.render(0.0, 0.0, 0.0);
    EXPECT_EQ(rig.pixel(0, 0), 0x00123456u);
    EXPECT_EQ(rig.pixel(511, 255), 0x80FF0001u);
}

TEST(InvertEffect, OnlyExactValuesSwitch)
{
    // Variants in case or spacing, and "Normal", are ignored while the effect is off, so the fill
    // stays.
    const char* ignored[] = {"Invert", "invert ", "INVERT", "Normal", ""};
    EffectTestBed rig;
    InvertEffect effect(rig.context);
    for (const char* value : ignored) {
        effect.setAttribute("mode", value);
        rig.fillFrame(0x00123456);
        effect.render(0.0, 0.0, 0.0);
        EXPECT_EQ(rig.pixel(5, 5), 0x00123456u) << '"' << value << '"';
    }
    effect.setAttribute("Mode", "invert");
    effect.render(0.0, 0.0, 0.0);
    EXPECT_EQ(rig.pixel(5, 5), 0x00123456u);

    // Once it is on, the same ignored values leave it on, so the render below inverts.
    effect.setAttribute("mode", "invert");
    for (const char* value : ignored)
        effect.setAttribute("mode", value);
    effect.render(0.0, 0.0, 0.0);
    EXPECT_EQ(rig.pixel(5, 5), 0xFFEDCBA9u);

    // Lowercase "normal" switches it off: the frame keeps the inverted pixels from the render
    // before.
    effect.setAttribute("mode", "normal");
    effect.render(0.0, 0.0, 0.0);
    EXPECT_EQ(rig.pixel(5, 5), 0xFFEDCBA9u);
}
