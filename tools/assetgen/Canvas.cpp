/*
 * Float RGBA pixel operations behind every generated picture. blend composites a straight-alpha
 * colour over a pixel and add brightens additively; glow and draw both end in one of these two,
 * which drop any out-of-range coordinate. toImage packs the finished floats into 32-bit pixels.
 */
#include "tools/assetgen/Canvas.h"

#include "support/Image32.h"

Canvas::Canvas(int width, int height, Rgba fill)
    : w(width), h(height), pixels(static_cast<size_t>(width) * height, fill)
{}

void Canvas::blend(int x, int y, const Rgba& c, float coverage)
{
    if (x < 0 || y < 0 || x >= w || y >= h)
        return;
    Rgba& d = at(x, y);
    // Over an opaque pixel, c.a 1 at coverage 0.5 gives sa 0.5, da 0.5 and oa 1, an even mix of
    // the two colours; over a transparent pixel da is 0 and c's colour is kept as it is.
    const float sa = clamp01(c.a * coverage);
    const float da = d.a * (1 - sa);
    const float oa = sa + da;
    // Both opacities are zero here, so the division by oa is skipped.
    if (oa <= 0) {
        d = {c.r, c.g, c.b, 0};
        return;
    }
    d = {(c.r * sa + d.r * da) / oa, (c.g * sa + d.g * da) / oa, (c.b * sa + d.b * da) / oa, oa};
}

void Canvas::add(int x, int y, const Rgba& c, float k)
{
    if (x < 0 || y < 0 || x >= w || y >= h)
        return;
    Rgba& d = at(x, y);
    d.r = clamp01(d.r + c.r * k);
    d.g = clamp01(d.g + c.g * k);
    d.b = clamp01(d.b + c.b * k);
    d.a = std::max(d.a, clamp01(k));
}

void Canvas::glow(const Mask& mask, int x, int y, int radius, const Rgba& colour, float strength)
{
    // Padding by three radii leaves room for the blur to spread past the shape; the loop's offset
    // puts the padded origin back at (x, y).
    Mask soft = mask.padded(radius * 3).blurred(radius);
    for (int my = 0; my < soft.height(); ++my)
        for (int mx = 0; mx < soft.width(); ++mx) {
            float k = soft.at(mx, my) * strength;
            if (k > 0.002f)
                add(x - radius * 3 + mx, y - radius * 3 + my, colour, k);
        }
}

void Canvas::draw(const Canvas& src, int x, int y)
{
    for (int sy = 0; sy < src.height(); ++sy)
        for (int sx = 0; sx < src.width(); ++sx) {
            const Rgba& c = src.at(sx, sy);
            if (c.a > 0)
                blend(x + sx, y + sy, c);
        }
}

void Canvas::multiplyAlpha(const Mask& mask)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            at(x, y).a *= mask.get(x, y);
}

void Canvas::toImage(Helper::Image32& image) const
{
    image.resize(w, h);
    // Clamps, then rounds, so 0.5 becomes 128.
    auto byte = [](float v) { return static_cast<uint32_t>(std::lround(clamp01(v) * 255.0f)); };
    for (int y = 0; y < h; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(image.getPixels()) +
                                                    static_cast<size_t>(y) * image.getPitch());
        for (int x = 0; x < w; ++x) {
            const Rgba& c = at(x, y);
            row[x] = byte(c.a) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
        }
    }
}
