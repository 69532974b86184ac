#include <gtest/gtest.h>

#include "effects/XorEffect.h"
#include "tests/effects/EffectTestSupport.h"

TEST(XorEffect, PatternValuesSpillOverTheirBytes)
{
    struct Case {
        double time;
        int x;
        int y;
        uint32_t expected;
    };
    const Case cases[] = {
        {0.0, 0, 0, 0x00000000},
        // v = 1: high = 2 << 16, low = 3.
        {0.0, 1, 0, 0x00020303},
        // high = 510 << 16 reaches the alpha byte; low = 765 = 0x2FD spills into green and red.
        {0.0, 255, 0, 0x01FEFFFD},
        // v = 256: high = 767 << 16, low = 1022 + 256 = 0x4FE.
        {0.0, 511, 255, 0x02FFFEFE},
        // a = 100, b = 50.
        {1.0, 0, 0, 0x00643232},
        // a = 50, b = 25, v = 6: high = 59 << 16, low = 25 + 6 + 6 = 37.
        {0.5, 3, 5, 0x003B2525},
        // a = trunc(1.9) = 1, b = trunc(0.95) = 0.
        {0.019, 0, 0, 0x00010000},
        // 2^26 s: a = 6710886400 and b = 3355443200 keep their low 32 bits, 0x90000000 and
        // 0xC8000000; a's are all shifted out of the word.
        {67108864.0, 0, 0, 0xC8000000},
    };
    for (const Case& c : cases) {
        EffectTestBed rig;
        rig.fillFrame(0xDEADBEEF);
        XorEffect effect(rig.context);
        effect.setAttribute("mode", "invert");
        effect.render(c.time, 0.0, 0.0);
        EXPECT_EQ(rig.pixel(c.x, c.y), c.expected) << c.time << " (" << c.x << ", " << c.y << ")";
    }
}

TEST(XorEffect, WritesEveryFramePixel)
{
    EffectTestBed rig;
    rig.fillFrame(0xDEADBEEF);
    XorEffect effect(rig.context);
    effect.render(2.5, 0.0, 0.0);
    for (uint32_t pixel : rig.frameCopy())
        ASSERT_NE(pixel, 0xDEADBEEFu);
}
