#pragma once

#include <cstddef>
#include <vector>

// A coverage map (0..1 per pixel): text, glows and outlines are built on masks.
class Mask {
public:
    Mask() = default;
    Mask(int width, int height);

    int width() const { return w; }
    int height() const { return h; }
    float& at(int x, int y) { return values[static_cast<size_t>(y) * w + x]; }
    float at(int x, int y) const { return values[static_cast<size_t>(y) * w + x]; }
    // 0 outside the mask.
    float get(int x, int y) const { return x < 0 || y < 0 || x >= w || y >= h ? 0.0f : at(x, y); }

    // A copy with pad empty pixels on every side.
    Mask padded(int pad) const;
    // Three box passes of the given radius: close to a Gaussian blur, edges read as 0.
    Mask blurred(int radius) const;
    // Maximum over a disc of the given radius: the shape grown by radius pixels.
    Mask dilated(float radius) const;

private:
    int w = 0, h = 0;
    std::vector<float> values;
};
