#include "support/Image32.h"

#include <cstdlib>

#include "support/Exception.h"

namespace Helper {

Image32::Image32() = default;

Image32::Image32(int newWidth, int newHeight) { resize(newWidth, newHeight); }

Image32::~Image32() { release(); }

void Image32::resize(int newWidth, int newHeight)
{
    int oldWidth = getWidth();
    int oldHeight = getHeight();
    // A negative size can never be allocated: fail as an allocation would.
    if (newWidth < 0 || newHeight < 0) {
        release();
        throw Exception("Out of memory (%dx%d->%dx%d)", oldWidth, oldHeight, newWidth, newHeight);
    }
    int64_t count = static_cast<int64_t>(newWidth) * newHeight;
    // Same pixel count: the block and its bytes stay, read with the new dimensions.
    if (count == static_cast<int64_t>(getWidth()) * getHeight()) {
        width = newWidth;
        height = newHeight;
        rect = Rect{0, 0, newWidth, newHeight};
        return;
    }
    release();
    block.reset(std::malloc(static_cast<size_t>(count) * 4 + 32));
    if (!block)
        throw Exception("Out of memory (%dx%d->%dx%d)", oldWidth, oldHeight, newWidth, newHeight);
    pixels = static_cast<uint32_t*>(block.get());
    width = newWidth;
    height = newHeight;
    rect = Rect{0, 0, newWidth, newHeight};
}

void Image32::release()
{
    block.reset();
    pixels = nullptr;
    width = 0;
    height = 0;
    rect = Rect{};
}

} // namespace Helper
