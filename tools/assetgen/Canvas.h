#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tools/assetgen/Mask.h"

namespace Helper {
class Image32;
}

// Straight (not premultiplied) colour with channels 0..1.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

// 0xRRGGBB to a colour of the given opacity.
inline Rgba hex(uint32_t rgb, float a = 1.0f)
{
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
}

inline Rgba mix(const Rgba& x, const Rgba& y, float t)
{
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

inline Rgba scaled(const Rgba& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

inline Rgba withAlpha(const Rgba& c, float a) { return {c.r, c.g, c.b, a}; }

inline float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

inline float smooth(float e0, float e1, float x)
{
    float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// Signed distances (negative inside) used to draw anti-aliased shapes.
namespace Sdf {
inline float circle(float px, float py, float cx, float cy, float r) { return std::hypot(px - cx, py - cy) - r; }
inline float segment(float px, float py, float ax, float ay, float bx, float by, float r)
{
    float dx = bx - ax, dy = by - ay;
    float len2 = dx * dx + dy * dy;
    float t = len2 > 0 ? clamp01(((px - ax) * dx + (py - ay) * dy) / len2) : 0.0f;
    return std::hypot(px - ax - dx * t, py - ay - dy * t) - r;
}
inline float box(float px, float py, float cx, float cy, float hw, float hh, float radius)
{
    float qx = std::fabs(px - cx) - hw + radius, qy = std::fabs(py - cy) - hh + radius;
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}
inline float ellipse(float px, float py, float cx, float cy, float rx, float ry)
{
    float nx = (px - cx) / rx, ny = (py - cy) / ry;
    return (std::sqrt(nx * nx + ny * ny) - 1.0f) * std::min(rx, ry);
}
} // namespace Sdf

// A float RGBA picture with "over" compositing; the asset generator paints every picture on one.
class Canvas {
public:
    Canvas(int width, int height, Rgba fill = {});

    int width() const { return w; }
    int height() const { return h; }
    Rgba& at(int x, int y) { return pixels[static_cast<size_t>(y) * w + x]; }
    const Rgba& at(int x, int y) const { return pixels[static_cast<size_t>(y) * w + x]; }

    // Colour c over the pixel, its opacity scaled by coverage; outside pixels are ignored.
    void blend(int x, int y, const Rgba& c, float coverage = 1.0f);
    // Adds c's colour times k, saturating; alpha becomes at least k.
    void add(int x, int y, const Rgba& c, float k);

    // Every pixel set to shade(x + 0.5, y + 0.5).
    template <class Shade>
    void fill(Shade shade)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                at(x, y) = shade(x + 0.5f, y + 0.5f);
    }

    // Anti-aliased shape: sdf(px, py) < 0 inside, painted with shade(px, py) within the box.
    template <class Distance, class Shade>
    void shape(float x0, float y0, float x1, float y1, Distance sdf, Shade shade)
    {
        int ix0 = std::max(0, static_cast<int>(std::floor(x0)) - 1),
            iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 1);
        int ix1 = std::min(w - 1, static_cast<int>(std::ceil(x1)) + 1),
            iy1 = std::min(h - 1, static_cast<int>(std::ceil(y1)) + 1);
        for (int y = iy0; y <= iy1; ++y)
            for (int x = ix0; x <= ix1; ++x) {
                float px = x + 0.5f, py = y + 0.5f;
                float coverage = clamp01(0.5f - sdf(px, py));
                if (coverage > 0)
                    blend(x, y, shade(px, py), coverage);
            }
    }
    template <class Distance>
    void shape(float x0, float y0, float x1, float y1, Distance sdf, const Rgba& colour)
    {
        shape(x0, y0, x1, y1, sdf, [&](float, float) { return colour; });
    }

    // Mask placed with its top-left at (x, y), painted with shade(canvas x, canvas y).
    template <class Shade>
    void paint(const Mask& mask, int x, int y, Shade shade)
    {
        for (int my = 0; my < mask.height(); ++my)
            for (int mx = 0; mx < mask.width(); ++mx) {
                float coverage = mask.at(mx, my);
                if (coverage > 0)
                    blend(x + mx, y + my, shade(x + mx + 0.5f, y + my + 0.5f), coverage);
            }
    }
    void paint(const Mask& mask, int x, int y, const Rgba& colour)
    {
        paint(mask, x, y, [&](float, float) { return colour; });
    }
    // Additive glow: mask blurred by radius, colour added with the given strength.
    void glow(const Mask& mask, int x, int y, int radius, const Rgba& colour, float strength);

    // src over this canvas with its top-left at (x, y).
    void draw(const Canvas& src, int x, int y);
    // Multiplies every pixel's opacity by the mask (same size).
    void multiplyAlpha(const Mask& mask);

    // 0xAARRGGBB pixels, rounded.
    void toImage(Helper::Image32& image) const;

private:
    int w, h;
    std::vector<Rgba> pixels;
};
