/*
 * Tests the tunnel's lookup table, the time offset added to it, the fade trigger and the picture
 * checks. The fixture paints a 256 x 256 picture, stores it as a JPEG, and decodes the same file
 * again, so expected texels come from the data the effect sampled. Each render is compared pixel
 * by pixel against the texel at offset plus table entry.
 */
#include <gtest/gtest.h>

#include "EffectTestSupport.h"
#include "effects/TunnelEffect.h"
#include "support/Exception.h"

namespace {

class TunnelEffectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Helper::Image32 picture;
        // Red holds the column and green the row, so a pixel taken from the wrong texel shows as a
        // different value.
        paint(picture, 256, 256, [](int x, int y) { return 0xFF000000u | x << 16 | y << 8 | ((x * 3 + y) & 0xFF); });
        bed.addJpeg("tunnel/tunnel.jpg", picture);
        // JPEG is lossy, so expectations use this decoded copy, never the painted picture.
        bed.load(decoded, "tunnel/tunnel.jpg");
        effect = std::make_unique<TunnelEffect>(bed.context);
    }

    // The texture holds the picture tiled: texel index -> picture (column mod 256, row mod 256).
    uint32_t texel(int index) const { return decoded.getPixels()[((index / 512) % 256) * 256 + (index % 512) % 256]; }

    EffectTestBed bed;
    Helper::Image32 decoded;
    std::unique_ptr<TunnelEffect> effect;
};

} // namespace

TEST_F(TunnelEffectTest, TableEntries)
{
    struct Case {
        int x, y, entry;
    };
    // Each entry is a depth row times 512 plus an angle column, for example (0, 128) gives 15 *
    // 512 + 256 = 7936.
    const Case cases[] = {
        {0, 128, 15 * 512 + 256}, // depth 15, angle pi
        {511, 128, 15 * 512},     // depth 15 (4000 / 255), angle 0
        {256, 0, 31 * 512 - 128}, // depth 31, angle -pi/2
        {256, 128, 0},            // the centre
        {257, 128, 81920},        // depth 4000: 2048000 mod 131072
        {255, 128, 82176},        // depth 4000, turn 256
        {0, 0, 13 * 512 - 218},   // distance 286.2, angle -2.678
        {0, 3, 6949},             // turn -114.95 with 256 / 3.14 (256 / pi would give -114.0)
    };
    for (const Case& c : cases)
        EXPECT_EQ(effect->getTable()[c.y * 512 + c.x], c.entry) << c.x << "," << c.y;
    // The sweep covers every entry, so an out-of-range value anywhere fails, not just at the
    // sampled points.
    for (int i = 0; i < TunnelEffect::TABLE_SIZE; ++i) {
        ASSERT_GE(effect->getTable()[i], 0);
        ASSERT_LT(effect->getTable()[i], TunnelEffect::TABLE_SIZE);
    }
}

TEST_F(TunnelEffectTest, FrameFollowsTheTimeOffset)
{
    struct Case {
        double time;
        int offset;
    };
    // The offset is wrapped into 0..131071: at 1.0 the sum -25500 becomes 131072 - 25500 = 105572.
    const Case cases[] = {
        {0.0, 0},
        {0.013, 1},    // base 0, trunc(1.3)
        {0.5, 118322}, // -12800 + 50 = -12750 mod 131072
        {1.0, 105572}, // -25600 + 100 = -25500 mod 131072
    };
    for (const Case& c : cases) {
        effect->render(c.time, 0.0, 0.0);
        // The centre, the edge midpoints, two corners and one interior point.
        const int pixels[][2] = {{256, 128}, {0, 128}, {511, 128}, {256, 0}, {0, 0}, {511, 255}, {100, 37}};
        for (const auto& p : pixels) {
            int entry = effect->getTable()[p[1] * 512 + p[0]];
            // offset + entry can exceed the table size; texel folds the row and column back into
            // the 256 x 256 picture, as the tiled texture does.
            EXPECT_EQ(bed.pixel(p[0], p[1]), texel(c.offset + entry)) << c.time << " " << p[0] << "," << p[1];
        }
    }
    // The centre at time 1.0: texel 105572 is row 206, column 100 of the texture.
    EXPECT_EQ(bed.pixel(256, 128), decoded.getPixels()[206 * 256 + 100]);
}

TEST_F(TunnelEffectTest, FadeTrigger)
{
    // Mirrors the fade with colour 0 and scale 255: colour bytes take the trigger level as amount
    // and alpha takes 0. The weight is ((255 - a) * 255) >> 8, so level 255 gives 0 and level 0
    // gives 254.
    auto darkened = [](uint32_t s, int level) {
        uint32_t result = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            uint32_t b = (s >> shift) & 0xFF;
            uint32_t a = shift == 24 ? 0 : level;
            result |= (((b * (((255 - a) * 255) >> 8)) >> 8) + 0) << shift;
        }
        return result;
    };
    struct Case {
        const char* name;
        const char* value;
        int level; // -1: no darkening
    };
    // The cases run in order and share state: "Fade" and "fade " are not the trigger's name and
    // keep the 128 set just before. "abc" reads as 0, out-of-range values clamp to 0 or 255, and
    // -1, even with a leading space, turns darkening off.
    const Case cases[] = {
        {"fade", "0", 0},     {"fade", "255", 255},  {"fade", "-1", -1}, {"fade", "abc", 0},   {"fade", "128", 128},
        {"Fade", "255", 128}, {"fade ", "255", 128}, {"fade", "-5", 0},  {"fade", "300", 255}, {"fade", " -1", -1},
    };
    // Before any trigger: no darkening.
    effect->render(0.0, 0.0, 0.0);
    EXPECT_EQ(effect->getFade(), -1);
    // At time 0 the offset is 0, so pixel (0, 128) shows texel 7936 unchanged.
    EXPECT_EQ(bed.pixel(0, 128), texel(7936));
    for (const Case& c : cases) {
        effect->setAttribute(c.name, c.value);
        effect->render(0.0, 0.0, 0.0);
        uint32_t plain = texel(7936);
        uint32_t expected = c.level < 0 ? plain : darkened(plain, c.level);
        EXPECT_EQ(bed.pixel(0, 128), expected) << '"' << c.name << "\" \"" << c.value << '"';
    }
    effect->setAttribute("fade", "255");
    effect->render(0.0, 0.0, 0.0);
    EXPECT_EQ(bed.pixel(300, 7), 0xFD000000u); // colour gone, alpha 255 -> 253
}

TEST(TunnelEffectPicture, SmallerPictureLeavesTheUncoveredBandBlack)
{
    EffectTestBed bed;
    Helper::Image32 picture;
    paint(picture, 100, 50, [](int, int) { return 0xFF3080C0u; });
    bed.addJpeg("tunnel/tunnel.jpg", picture);
    Helper::Image32 decoded;
    bed.load(decoded, "tunnel/tunnel.jpg");
    TunnelEffect effect(bed.context);
    effect.render(0.0, 0.0, 0.0);
    // Entry 81920 is band row 160, column 0: below the 50 rows of the picture's plain copy.
    EXPECT_EQ(bed.pixel(257, 128), 0u);
    // Entry 7936 is band row 15, column 256: the scaled copy, picture row trunc(15 * 50 / 256) = 2.
    EXPECT_EQ(bed.pixel(0, 128), decoded.getPixels()[2 * 100 + 0]);
}

TEST(TunnelEffectPicture, MissingPictureThrows)
{
    EffectTestBed bed;
    // No picture was added to the archive, so construction fails.
    EXPECT_THROW(TunnelEffect effect(bed.context), Helper::Exception);
}
