#pragma once

#include <cstdint>

// Deterministic value noise for the procedural art. Periodic variants tile seamlessly when
// the period divides the picture size.
namespace Noise {
// 0..1 from integer coordinates and a seed.
float hash(int x, int y, uint32_t seed);
// Smooth value noise, 0..1, repeating every period lattice cells (period <= 0: no repeat).
float value(float x, float y, int period, uint32_t seed);
// Octaves of value noise, each of twice the frequency and half the weight; 0..1.
float fbm(float x, float y, int octaves, int period, uint32_t seed);
} // namespace Noise

// Small linear congruential generator so the art is the same on every run.
class Lcg {
public:
    explicit Lcg(uint32_t seed) : state(seed) {}
    uint32_t next()
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    // 0..1
    float unit() { return static_cast<float>(next() & 0xFFFFFF) / 16777216.0f; }
    float range(float lo, float hi) { return lo + (hi - lo) * unit(); }

private:
    uint32_t state;
};
