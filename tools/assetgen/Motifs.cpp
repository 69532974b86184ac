/*
 * Scene pieces shared by several pictures. nightMarsh builds a full backdrop in a fixed order:
 * per-pixel sky and water, then stars, moon, two hill layers and reeds, each layer blending over
 * the last. Its randomness comes from an Lcg and from Noise seeded from the one seed, so the same
 * seed repeats the same picture. text renders a line into a mask once and layers glow, outline and
 * gradient fill from it.
 */
#include "tools/assetgen/Motifs.h"

#include <cmath>

#include "tools/assetgen/Noise.h"

namespace Motifs {

namespace {
constexpr float PI = 3.14159265f;

// Stars above the horizon, brighter and fewer toward it; at dawn they fade out lower down.
void scatterStars(Canvas& canvas, float horizon, bool dawn, uint32_t seed)
{
    const int w = canvas.width();
    Lcg lcg(seed * 31u + 5u);
    // Star count grows with the sky's area: 512 wide with horizon 180 gives 92160 / 450, 204
    // stars.
    const int stars = w * static_cast<int>(horizon) / 450;
    for (int i = 0; i < stars; ++i) {
        float x = lcg.range(0, static_cast<float>(w)), y = lcg.range(0, horizon * 0.85f);
        float b = lcg.unit();
        // At dawn the fade reaches 0 at three quarters of the horizon's height, since 1.2 - 0.75 x
        // 1.6 = 0.
        float fade = dawn ? clamp01(1.2f - y / horizon * 1.6f) : 1.0f;
        canvas.add(static_cast<int>(x), static_cast<int>(y), Palette::CREAM, (0.25f + 0.75f * b * b) * fade);
        if (b > 0.93f) {
            canvas.add(static_cast<int>(x) + 1, static_cast<int>(y), Palette::CREAM, 0.3f * fade);
            canvas.add(static_cast<int>(x) - 1, static_cast<int>(y), Palette::CREAM, 0.3f * fade);
            canvas.add(static_cast<int>(x), static_cast<int>(y) + 1, Palette::CREAM, 0.3f * fade);
            canvas.add(static_cast<int>(x), static_cast<int>(y) - 1, Palette::CREAM, 0.3f * fade);
        }
    }
}
} // namespace

void nightMarsh(Canvas& canvas, float horizon, bool dawn, uint32_t seed)
{
    const int w = canvas.width(), h = canvas.height();
    const Rgba skyTop = dawn ? Palette::PLUM : Palette::INK;
    const Rgba skyLow = dawn ? Palette::CORAL : Palette::DEEP;
    // The night moon hangs at 72% across; the dawn sun is centred 8 pixels below the horizon.
    const float moonX = w * (dawn ? 0.5f : 0.72f), moonY = dawn ? horizon + 8 : horizon * 0.38f;
    // The rising sun shows only its cap above the horizon.
    const float moonR = dawn ? h * 0.12f : h * 0.09f;
    const Rgba moonColour = dawn ? hex(0xFFD98A) : Palette::CREAM;

    canvas.fill([&](float x, float y) {
        if (y < horizon) {
            float t = y / horizon;
            Rgba c = mix(skyTop, skyLow, std::pow(t, 1.6f));
            // Thin drifting clouds.
            float cloud = Noise::fbm(x / 90.0f, y / 22.0f, 4, 0, seed + 7);
            // Clouds are weighted by t, so they thin out toward the top of the sky.
            c = mix(c, mix(skyLow, Palette::CREAM, 0.25f), smooth(0.58f, 0.8f, cloud) * 0.35f * t);
            // Halo around the moon.
            float d = std::hypot(x - moonX, y - moonY);
            // At 2.2 radii from the moon the halo's weight is 0.45 / e, about 0.17.
            c = mix(c, moonColour, 0.45f * std::exp(-d / (moonR * 2.2f)));
            return c;
        }
        // Water: the sky mirrored, darker, broken by ripples.
        float my = 2 * horizon - y;
        // The ripple phase is shifted per pixel by noise, giving uneven bands between -1 and 1.
        float ripple = std::sin(y * 1.3f + Noise::value(x / 30.0f, y / 3.0f, 0, seed) * 6.0f);
        float t = clamp01(my / horizon);
        Rgba c = scaled(mix(skyTop, skyLow, std::pow(t, 1.6f)), 0.55f);
        // The reflected column widens with depth: 20 pixels below the horizon its width is 2.2
        // moon radii.
        float column = std::exp(-std::pow((x - moonX) / (moonR * (1.2f + (y - horizon) * 0.05f)), 2.0f));
        // The ripple maps to 0..1, and the reflection fades to 1/e at half the canvas height below
        // the horizon.
        c = mix(c, moonColour, clamp01(column * (0.5f + 0.5f * ripple)) * 0.7f * std::exp(-(y - horizon) / (h * 0.5f)));
        return c;
    });

    // Stars go after the fill, which would overwrite them, and before the moon, which covers any
    // beneath it.
    scatterStars(canvas, horizon, dawn, seed);

    // The moon (or the rising sun), clipped by the horizon.
    canvas.shape(
        moonX - moonR, moonY - moonR, moonX + moonR, std::min(moonY + moonR, horizon),
        [&](float x, float y) { return std::max(Sdf::circle(x, y, moonX, moonY, moonR), y - horizon); },
        [&](float x, float y) {
            // Noise patches darken the disc by up to 20%.
            float shade = Noise::fbm(x / 9.0f, y / 9.0f, 3, 0, seed + 3);
            return mix(moonColour, scaled(moonColour, 0.8f), smooth(0.45f, 0.7f, shade));
        });

    // Two layers of hills on the horizon.
    for (int layer = 0; layer < 2; ++layer) {
        const Rgba hill = scaled(mix(skyTop, Palette::INK, 0.5f), layer == 0 ? 0.9f : 0.6f);
        const float height = h * (layer == 0 ? 0.1f : 0.06f);
        for (int x = 0; x < w; ++x) {
            float top =
                horizon - height * Noise::fbm(x / (layer == 0 ? 70.0f : 35.0f), layer * 10.0f, 3, 0, seed + 11 + layer);
            // Coverage clamp01(y + 1 - top) antialiases the crest: top 100.3 gives row 100
            // coverage 0.7 and every row below it 1.
            for (int y = static_cast<int>(top); y < static_cast<int>(horizon) + 1; ++y)
                canvas.blend(x, y, hill, clamp01(y + 1 - top));
        }
    }
    reeds(canvas, 0, w * 0.3f, h * 0.45f, scaled(Palette::INK, 0.6f), w / 14, seed + 21);
    reeds(canvas, w * 0.78f, static_cast<float>(w), h * 0.4f, scaled(Palette::INK, 0.6f), w / 18, seed + 22);
}

void reeds(Canvas& canvas, float x0, float x1, float maxHeight, const Rgba& colour, int count, uint32_t seed)
{
    // Each stem draws five values in a fixed order, so adding a draw shifts every later stem.
    Lcg lcg(seed);
    const float bottom = static_cast<float>(canvas.height());
    for (int i = 0; i < count; ++i) {
        const float baseX = lcg.range(x0, x1);
        const float height = maxHeight * lcg.range(0.45f, 1.0f);
        const float lean = lcg.range(-0.35f, 0.35f);
        const float width = lcg.range(1.0f, 2.2f);
        const bool cattail = lcg.unit() < 0.45f;
        // The stem bends along a parabola.
        auto at = [&](float t, float& x, float& y) {
            x = baseX + lean * height * t * t;
            y = bottom - height * t;
        };
        float px, py;
        at(0, px, py);
        const int steps = 12;
        for (int s = 1; s <= steps; ++s) {
            float t = static_cast<float>(s) / steps, x, y;
            at(t, x, y);
            // Each capsule's radius tapers from width at the base to 40% of it at the tip.
            float r = width * (1.0f - 0.6f * t);
            canvas.shape(
                std::min(px, x) - r, y - r, std::max(px, x) + r, py + r,
                [&](float qx, float qy) { return Sdf::segment(qx, qy, px, py, x, y, r); }, colour);
            px = x;
            py = y;
        }
        if (cattail) {
            float cx, cy;
            at(0.82f, cx, cy);
            // The head is a capsule from 82% to 94% up the stem, 2.2 times the stem's base width.
            const float thick = width * 2.2f;
            float tx, ty;
            at(0.94f, tx, ty);
            canvas.shape(
                std::min(cx, tx) - thick, ty - thick, std::max(cx, tx) + thick, cy + thick,
                [&](float qx, float qy) { return Sdf::segment(qx, qy, cx, cy, tx, ty, thick); }, colour);
        }
    }
}

void quill(Canvas& canvas, float x, float y, float angle, float length, const Rgba& vane, const Rgba& edge)
{
    const float dx = std::cos(angle), dy = std::sin(angle);
    const float maxWidth = length * 0.17f;
    const float x1 = x + dx * length, y1 = y + dy * length;
    // The box is padded by the widest vane so the shape's bounds cover it on either side of the
    // shaft.
    const float pad = maxWidth + 2;
    canvas.shape(
        std::min(x, x1) - pad, std::min(y, y1) - pad, std::max(x, x1) + pad, std::max(y, y1) + pad,
        [&](float px, float py) {
            // Position along the shaft (t) and across it (s), with a slight curve.
            float rx = px - x, ry = py - y;
            // Projecting onto the direction gives t, 0 at the nib and 1 at the tip, and s, the
            // signed distance across the shaft.
            float t = (rx * dx + ry * dy) / length;
            float s = -rx * dy + ry * dx;
            // Bows the axis by up to 5% of the length at its middle.
            s -= std::sin(clamp01(t) * PI) * length * 0.05f;
            float shaft = std::fabs(s) - (1.2f + length * 0.008f);
            shaft = std::max(shaft, std::max(-t * length, (t - 1.0f) * length));
            float u = clamp01((t - 0.14f) / 0.86f);
            // Vane width follows a sine from t 0.14 to 1, with the power 0.6 widening its
            // shoulders; the s < 0 side is 80% as wide.
            float widthHere = maxWidth * std::pow(std::sin(u * PI), 0.6f) * (s > 0 ? 1.0f : 0.8f);
            float vaneDist = std::max(std::fabs(s) - widthHere, std::max((0.14f - t) * length, (t - 1.0f) * length));
            // Notches in the vane edge.
            vaneDist += std::max(0.0f, std::sin(t * 55.0f + (s > 0 ? 0.0f : 1.7f)) - 0.85f) * 6.0f;
            return std::min(shaft, vaneDist);
        },
        [&](float px, float py) {
            float rx = px - x, ry = py - y;
            float t = (rx * dx + ry * dy) / length;
            float s = -rx * dy + ry * dx - std::sin(clamp01(t) * PI) * length * 0.05f;
            // The shaft and the bare stretch near the nib share a pale mix of edge and cream.
            if (std::fabs(s) < 1.2f + length * 0.008f || t < 0.14f)
                return mix(edge, Palette::CREAM, 0.5f);
            // Barbs: fine stripes slanting back toward the nib.
            float barb = 0.5f + 0.5f * std::sin((t * length - std::fabs(s) * 0.9f) * 1.6f);
            float across = std::fabs(s) / (maxWidth + 1);
            Rgba c = mix(vane, edge, smooth(0.55f, 1.0f, across));
            return scaled(c, 0.82f + 0.18f * barb);
        });
}

void text(Canvas& canvas, TextRenderer& fonts, const std::string& face, int size, const std::string& line, float cx,
          float cy, const Rgba& top, const Rgba& bottom, const Rgba& outline, float outlineWidth, const Rgba& glow,
          float tracking)
{
    int baseline = 0;
    Mask mask = fonts.line(face, size, line, tracking, &baseline);
    // Padding by the outline width plus one keeps the dilated outline inside the mask: width 2.5
    // pads 4.
    const int pad = static_cast<int>(std::ceil(outlineWidth)) + 1;
    mask = mask.padded(pad);
    const int x = static_cast<int>(std::lround(cx - mask.width() / 2.0f));
    const int y = static_cast<int>(std::lround(cy - mask.height() / 2.0f));
    // The glow radius is a sixth of the size, at least 2, and glow.a is reused as its strength.
    if (glow.a > 0)
        canvas.glow(mask, x, y, std::max(2, size / 6), glow, glow.a);
    if (outlineWidth > 0)
        canvas.paint(mask.dilated(outlineWidth), x, y, outline);
    // The gradient runs from three quarters of the size above the baseline down to it; clamping
    // gives descenders the bottom colour.
    const float y0 = static_cast<float>(y + pad + baseline - size * 0.75f);
    const float y1 = static_cast<float>(y + pad + baseline);
    canvas.paint(mask, x, y, [&](float, float py) { return mix(top, bottom, clamp01((py - y0) / (y1 - y0))); });
}

void vignette(Canvas& canvas, float strength)
{
    const float cx = canvas.width() / 2.0f, cy = canvas.height() / 2.0f;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            // Normalised so that each corner lies at d 1.
            float d = std::hypot((x - cx) / cx, (y - cy) / cy) / 1.4142f;
            // Nothing darkens inside d 0.4; corners keep 1 - strength of their colour, and alpha
            // is untouched.
            float k = 1.0f - strength * smooth(0.4f, 1.0f, d);
            Rgba& c = canvas.at(x, y);
            c.r *= k;
            c.g *= k;
            c.b *= k;
        }
}

} // namespace Motifs
