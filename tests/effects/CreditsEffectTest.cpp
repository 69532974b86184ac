#include <gtest/gtest.h>

#include "effects/CreditsEffect.h"
#include "support/Exception.h"
#include "tests/effects/EffectTestSupport.h"

namespace {

// Every texel names its own place: row in the green byte, column in the blue byte.
uint32_t texel(int column, int row) { return 0xFF000000u | static_cast<uint32_t>(row << 8 | column); }

void addTile(EffectTestBed& rig, int width = 64, int height = 64)
{
    rig.addPicture("credits/man64x64.tga", width, height, [](int x, int y) { return texel(x, y); });
}

} // namespace

TEST(CreditsEffect, MappingConstantsInFixedPoint)
{
    struct Case {
        double elapsed;
        CreditsEffect::Mapping expected;
    };
    const Case cases[] = {
        // Idle: zoom 0.7f, angle 0.
        {0.0, {179, 0, -45875, 0}},
        // zoom 4.7f = 4.699999809, angle -2.
        {1.0, {-500, -1094, 128181, 280081}},
        // The single-precision zoom gives vStart 199325; a double zoom would give 199324.
        {1.3, {-1294, -778, 331326, 199325}},
    };
    for (const Case& c : cases) {
        CreditsEffect::Mapping m = CreditsEffect::mapping(c.elapsed, 64, 512);
        EXPECT_EQ(m.du, c.expected.du) << c.elapsed;
        EXPECT_EQ(m.dv, c.expected.dv) << c.elapsed;
        EXPECT_EQ(m.uStart, c.expected.uStart) << c.elapsed;
        EXPECT_EQ(m.vStart, c.expected.vStart) << c.elapsed;
    }
}

TEST(CreditsEffect, IdleTilingStandsStill)
{
    EffectTestBed rig;
    addTile(rig);
    CreditsEffect effect(rig.context);
    effect.render(5.0, 0.0, 0.0);
    // Row 0: u = v = -45875, (-45875 >> 11) + 32 = 9.
    EXPECT_EQ(rig.pixel(0, 0), texel(9, 9));
    // u = -45875 + 511 x 179 = 45594: column 22 + 32 = 54.
    EXPECT_EQ(rig.pixel(511, 0), texel(54, 9));
    // Row 4: yf = -31, v = trunc(-31 x 0.7f x 2048) = -44441: row 10.
    EXPECT_EQ(rig.pixel(0, 4), texel(9, 10));
    // Row 255: yf = 31.75, v = 45516: row 54.
    EXPECT_EQ(rig.pixel(0, 255), texel(9, 54));
    std::vector<uint32_t> first = rig.frameCopy();
    effect.render(9.0, 0.0, 0.0);
    EXPECT_EQ(countChanged(first, rig.frameCopy()), 0);
}

TEST(CreditsEffect, ZoomTurnsThePlaneFromTheLatchingRender)
{
    struct Case {
        int x;
        int y;
        int column;
        int row;
    };
    // One second after the latch: row 0 starts at u = -151900, v = 408262 and steps by
    // (-500, -1094); the other rows start where yf x s and yf x c put them.
    const Case oneSecond[] = {{0, 0, 21, 39},  {100, 0, 61, 49},  {511, 0, 25, 22},
                              {0, 100, 0, 54}, {100, 100, 40, 1}, {511, 255, 41, 25}};
    // At 1.3 s the single-precision zoom matters for vStart.
    const Case laterOn[] = {{0, 0, 32, 35}, {511, 0, 29, 32}, {100, 100, 45, 62}, {511, 255, 31, 30}};

    EffectTestBed rig;
    addTile(rig);
    CreditsEffect effect(rig.context);
    // Any value, even an empty one, starts the animation.
    effect.setAttribute("zoom", "");
    effect.render(0.0, 0.0, 0.0);
    EXPECT_EQ(rig.pixel(0, 0), texel(9, 9));
    effect.render(1.0, 0.0, 0.0);
    for (const Case& c : oneSecond)
        EXPECT_EQ(rig.pixel(c.x, c.y), texel(c.column, c.row)) << c.x << ", " << c.y;
    effect.render(1.3, 0.0, 0.0);
    for (const Case& c : laterOn)
        EXPECT_EQ(rig.pixel(c.x, c.y), texel(c.column, c.row)) << c.x << ", " << c.y;

    // A second "zoom" restarts at zoom 0.7, angle 0.
    effect.setAttribute("zoom", "again");
    effect.render(10.0, 0.0, 0.0);
    EXPECT_EQ(rig.pixel(511, 0), texel(54, 9));
}

TEST(CreditsEffect, OtherTriggersLeaveItIdle)
{
    EffectTestBed rig;
    addTile(rig);
    CreditsEffect effect(rig.context);
    effect.setAttribute("Zoom", "");
    effect.setAttribute("start", "zoom");
    effect.render(0.0, 0.0, 0.0);
    effect.render(1.0, 0.0, 0.0);
    EXPECT_EQ(rig.pixel(511, 0), texel(54, 9));
}

TEST(CreditsEffect, WideTileIsStillAddressed64PixelsPerRow)
{
    EffectTestBed rig;
    addTile(rig, 128, 64);
    CreditsEffect effect(rig.context);
    effect.render(0.0, 0.0, 0.0);
    // hw = 64, sx = 0.25: u = -91750 gives column 51; v = -45875 gives row 9; element
    // 9 x 64 + 51 = 627 of the 128-wide picture is its pixel (115, 4).
    EXPECT_EQ(rig.pixel(0, 0), texel(115, 4));
}

TEST(CreditsEffect, RefusesATileSmallerThan64x64)
{
    EffectTestBed rig;
    addTile(rig, 32, 64);
    try {
        CreditsEffect effect(rig.context);
        FAIL() << "a 32x64 tile was accepted";
    } catch (const Helper::Exception& e) {
        EXPECT_STREQ(e.what(),
                     "CreditsEffect::CreditsEffect; 'credits/man64x64.tga' is 32x64, at least 64x64 is required");
    }
}

TEST(CreditsEffect, MissingPictureThrowsFromTheConstructor)
{
    EffectTestBed rig;
    EXPECT_THROW(CreditsEffect effect(rig.context), Helper::Exception);
}
