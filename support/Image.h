#pragma once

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
};

} // namespace Helper
