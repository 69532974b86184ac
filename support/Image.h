#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>

#include "support/Rect.h"

namespace Helper {

// Abstract 32-bit image: 0xAARRGGBB words, rows getPitch() bytes apart.
class Image {
public:
    virtual ~Image() = default;
    virtual void resize(int width, int height) = 0;
    virtual void release() = 0;
    virtual const uint32_t* getPixels() const = 0;
    virtual uint32_t* getPixels() = 0;
    virtual const Rect* getRect() const = 0;
    virtual int getWidth() const = 0;
    virtual int getHeight() const = 0;
    virtual int getPitch() const = 0;

    // The first pixel of row y: the one way to reach a row (64-bit offset, checked in debug
    // builds). Per row, never per pixel.
    uint32_t* getRow(int y)
    {
        assert(y >= 0 && y < getHeight());
        return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(getPixels()) +
                                           static_cast<ptrdiff_t>(y) * getPitch());
    }
    const uint32_t* getRow(int y) const
    {
        assert(y >= 0 && y < getHeight());
        return reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(getPixels()) +
                                                 static_cast<ptrdiff_t>(y) * getPitch());
    }
};

} // namespace Helper
