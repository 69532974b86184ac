#pragma once

#include <cstdint>

// Pixel layouts the display may have. 1 is not used.
enum PixelFormatCode : int32_t {
    FORMAT_UNSUPPORTED = 0,
    FORMAT_RGB565 = 2,
    FORMAT_RGB555 = 3,
    FORMAT_RGB888 = 4,
    FORMAT_ARGB8888 = 5,
};

// One pixel layout of the display.
struct PixelFormat {
    uint16_t redMax = 0;
    uint16_t greenMax = 0;
    uint16_t blueMax = 0;
    uint16_t alphaMax = 0;
    uint32_t redMask = 0;
    uint32_t greenMask = 0;
    uint32_t blueMask = 0;
    uint32_t alphaMask = 0;
    uint8_t alphaShift = 0;
    uint8_t redShift = 0;
    uint8_t greenShift = 0;
    uint8_t blueShift = 0;
    uint8_t bitsPerPixel = 0;
    PixelFormatCode format = FORMAT_UNSUPPORTED;

    bool operator==(const PixelFormat&) const = default;

    // The complete record a code stands for (all zero for FORMAT_UNSUPPORTED).
    static PixelFormat fromCode(PixelFormatCode code);
};
