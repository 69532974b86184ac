#pragma once

#include <cstdint>

#include "support/Rect.h"

namespace Helper {

// A source position for the pixel routines: x then y.
struct Point {
    int32_t x = 0;
    int32_t y = 0;

    constexpr Point() = default;
    constexpr Point(int32_t px, int32_t py) : x(px), y(py) {}
    // Callers hand in an image's getRect(); its first two members are the point.
    constexpr Point(const Rect& rect) : x(rect.x), y(rect.y) {}

    bool operator==(const Point&) const = default;
};

} // namespace Helper

// Effects and the display name it without the namespace, like the other shared records.
using Helper::Point;
