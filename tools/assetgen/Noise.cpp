/*
 * Value noise: hash gives each lattice point a number in [0, 1), value blends four of them with
 * smoothstep weights, and fbm adds octaves.
 */
#include "tools/assetgen/Noise.h"

#include <cmath>

namespace Noise {

float hash(int x, int y, uint32_t seed)
{
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // 24 bits over 2^24, so the result never reaches 1.
    return static_cast<float>(h & 0xFFFFFF) / 16777216.0f;
}

float value(float x, float y, int period, uint32_t seed)
{
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - x0, fy = y - y0;
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    // A double modulo keeps negatives in range: -1 with period 4 becomes 3.
    auto wrap = [period](int v) { return period > 0 ? ((v % period) + period) % period : v; };
    const int xa = wrap(x0), xb = wrap(x0 + 1), ya = wrap(y0), yb = wrap(y0 + 1);
    const float a = hash(xa, ya, seed), b = hash(xb, ya, seed), c = hash(xa, yb, seed), d = hash(xb, yb, seed);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

float fbm(float x, float y, int octaves, int period, uint32_t seed)
{
    float sum = 0, weight = 0.5f, total = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += value(x, y, period, seed + i * 101u) * weight;
        total += weight;
        x *= 2;
        y *= 2;
        // Doubling the period along with the frequency keeps each octave tiling at the same
        // picture size.
        if (period > 0)
            period *= 2;
        weight *= 0.5f;
    }
    // Dividing by the weights used keeps the result in 0..1; three octaves sum to 0.875.
    return sum / total;
}

} // namespace Noise
