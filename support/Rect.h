#pragma once

#include <cstdint>

namespace Helper {

// x, y, width, height: a size, not a right or bottom edge.
struct Rect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;

    bool operator==(const Rect&) const = default;
};

} // namespace Helper
