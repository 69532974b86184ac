#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "support/Image.h"

// An image whose rows are further apart than its width, like a display surface, so that
// code stepping rows by width instead of pitch shows up. The padding holds a sentinel.
class PaddedImage : public Helper::Image {
public:
    static constexpr uint32_t PADDING = 0xDEADBEEFu;

    PaddedImage(int width, int height, int padPixels = 3) { build(width, height, padPixels); }

    void resize(int width, int height) override { build(width, height, pad); }
    void release() override { build(0, 0, pad); }
    const uint32_t* getPixels() const override { return buffer.data(); }
    uint32_t* getPixels() override { return buffer.data(); }
    const Helper::Rect* getRect() const override { return &rect; }
    int getWidth() const override { return rect.width; }
    int getHeight() const override { return rect.height; }
    int getPitch() const override { return (rect.width + pad) * 4; }

    uint32_t& at(int x, int y) { return buffer[static_cast<size_t>(y) * (rect.width + pad) + x]; }
    uint32_t at(int x, int y) const { return buffer[static_cast<size_t>(y) * (rect.width + pad) + x]; }
    void fill(uint32_t value)
    {
        for (int y = 0; y < rect.height; ++y)
            for (int x = 0; x < rect.width; ++x)
                at(x, y) = value;
    }
    // True while no write has reached the padding at the end of each row.
    bool paddingIntact() const
    {
        for (int y = 0; y < rect.height; ++y)
            for (int x = rect.width; x < rect.width + pad; ++x)
                if (buffer[static_cast<size_t>(y) * (rect.width + pad) + x] != PADDING)
                    return false;
        return true;
    }

private:
    void build(int width, int height, int padPixels)
    {
        pad = padPixels;
        rect = Helper::Rect{0, 0, width, height};
        buffer.assign(static_cast<size_t>(width + pad) * height + 1, PADDING);
    }

    std::vector<uint32_t> buffer;
    Helper::Rect rect;
    int pad = 0;
};

// A pixel value that names its position, opaque, never black.
inline uint32_t marker(int x, int y)
{
    return 0xFF000000u | (static_cast<uint32_t>(y) << 12) | static_cast<uint32_t>(x + 1);
}
