#pragma once

#include <cstdint>

#include "support/BlitterKernels.h"
#include "support/Image.h"
#include "support/Point.h"

// Whole-rectangle pixel operations shared by the effects. Stateless.
// Neither routine clips: dstRect must lie inside dst and the rectangle of the same size at
// srcPoint inside src, both at least 1 x 1. Source and destination may be the same image at
// the same place (in-place operation).
class PixelRoutines {
public:
    // Every pixel becomes the bitwise complement of its source pixel, alpha included.
    static void invert(Helper::Image& dst, const Helper::Rect& dstRect, const Helper::Image& src,
                       const Point& srcPoint);

    // Mixes each source pixel toward colour. amount and scale hold one byte weight per channel
    // (blue in the low byte). Per channel, once per call: p = ((255 - a) * k) >> 8,
    // q = (a * k) >> 8; per pixel: min(((s * p) >> 8) + ((c * q) >> 8), 255).
    static void fade(Helper::Image& dst, const Helper::Rect& dstRect, const Helper::Image& src, const Point& srcPoint,
                     uint32_t colour, uint32_t amount, uint32_t scale);

    // fade with the vector routines of code (the portable ones where the processor lacks it).
    // fade itself uses the instruction set the process chose at its first call.
    static void fadeWith(Helper::BlitCode code, Helper::Image& dst, const Helper::Rect& dstRect,
                         const Helper::Image& src, const Point& srcPoint, uint32_t colour, uint32_t amount,
                         uint32_t scale);

    // The same as fade without vector instructions; fade must match it byte for byte.
    static void fadePortable(Helper::Image& dst, const Helper::Rect& dstRect, const Helper::Image& src,
                             const Point& srcPoint, uint32_t colour, uint32_t amount, uint32_t scale);
};
