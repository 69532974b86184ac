/*
 * Tests that BackgroundEffect overwrites the whole frame: with zero before any trigger, and
 * afterwards with the colour that a "color" attribute names, always with alpha 0.
 */
#include <gtest/gtest.h>

#include "effects/BackgroundEffect.h"
#include "tests/effects/EffectTestSupport.h"

TEST(BackgroundEffect, ClearsEveryByteBeforeAnyTrigger)
{
    EffectTestBed rig;
    rig.fillFrame(0xFF123456);
    BackgroundEffect effect(rig.context);
    // The frame was filled with 0xFF123456, so every zero pixel here was written by render.
    effect.render(0.0, 0.0, 0.0);
    for (uint32_t pixel : rig.frameCopy())
        ASSERT_EQ(pixel, 0u);
}

TEST(BackgroundEffect, ColourTriggerFillsTheFrameWithAlphaZero)
{
    struct Case {
        const char* value;
        uint32_t expected;
    };
    // "red" is no known colour and keeps the previous one; "Star" differs in case only.
    const Case cases[] = {
        {"star", 0x00118844}, {"red", 0x00118844}, {"Star", 0x00118844}, {"white", 0x00FFFFFF}, {"black", 0x00000000}};
    EffectTestBed rig;
    BackgroundEffect effect(rig.context);
    for (const Case& c : cases) {
        // The frame is refilled before each case, so every expectation shows a fresh write by
        // render rather than what the previous case left behind.
        rig.fillFrame(0xFF777777);
        effect.setAttribute("color", c.value);
        effect.render(1.0, 0.02, 0.5);
        EXPECT_EQ(rig.pixel(0, 0), c.expected) << c.value;
        EXPECT_EQ(rig.pixel(511, 255), c.expected) << c.value;
        EXPECT_EQ(rig.pixel(300, 100), c.expected) << c.value;
    }
}

TEST(BackgroundEffect, OtherTriggerNamesAreIgnored)
{
    EffectTestBed rig;
    BackgroundEffect effect(rig.context);
    // Neither name matches "color" exactly, so the effect keeps clearing the frame to zero.
    effect.setAttribute("Color", "white");
    effect.setAttribute("colour", "white");
    rig.fillFrame(0xFF777777);
    effect.render(0.0, 0.0, 0.0);
    EXPECT_EQ(rig.pixel(10, 10), 0u);
}
