/*
 * Mask transforms that each return a new mask: padding into a larger zeroed one, blurring with
 * repeated box passes, and dilating by a weighted maximum. Samples outside the source read as 0
 * through get, so blur and dilation fade toward the edges.
 */
#include "tools/assetgen/Mask.h"

#include <algorithm>
#include <cmath>

Mask::Mask(int width, int height) : w(width), h(height), values(static_cast<size_t>(width) * height, 0.0f) {}

Mask Mask::padded(int pad) const
{
    Mask result(w + 2 * pad, h + 2 * pad);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            result.at(x + pad, y + pad) = at(x, y);
    return result;
}

namespace {

// One box pass along rows (horizontal) or columns.
void boxPass(const Mask& src, Mask& dst, int radius, bool horizontal)
{
    const int n = horizontal ? src.width() : src.height();
    const int lines = horizontal ? src.height() : src.width();
    const float scale = 1.0f / (2 * radius + 1);
    for (int line = 0; line < lines; ++line) {
        auto get = [&](int i) { return horizontal ? src.get(i, line) : src.get(line, i); };
        // Sliding-window sum: the window starts over -radius..radius, and each step adds the
        // entering sample and drops the leaving one, so a line costs one pass whatever the radius;
        // radius 2 scales by 1/5.
        float sum = 0;
        for (int i = -radius; i <= radius; ++i)
            sum += get(i);
        for (int i = 0; i < n; ++i) {
            if (horizontal)
                dst.at(i, line) = sum * scale;
            else
                dst.at(line, i) = sum * scale;
            sum += get(i + radius + 1) - get(i - radius);
        }
    }
}

} // namespace

Mask Mask::blurred(int radius) const
{
    if (radius <= 0)
        return *this;
    // Passes ping-pong, rows from a into b and columns back into a, so the result ends in a; b's
    // starting zeros are always overwritten.
    Mask a = *this, b(w, h);
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(a, b, radius, true);
        boxPass(b, a, radius, false);
    }
    return a;
}

Mask Mask::dilated(float radius) const
{
    Mask result(w, h);
    const int r = static_cast<int>(std::ceil(radius));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float best = 0;
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    // Soft rim: full weight inside the radius, fading over the last pixel.
                    float weight = std::clamp(radius + 0.5f - std::hypot(float(dx), float(dy)), 0.0f, 1.0f);
                    // With radius 1.2 (r 2), a neighbour at distance 1 weighs 0.7, a diagonal one
                    // about 0.29, and one at distance 2 is skipped.
                    if (weight > 0)
                        best = std::max(best, get(x + dx, y + dy) * weight);
                }
            result.at(x, y) = best;
        }
    return result;
}
