#pragma once

#include <cstdint>

#include "display/PixelFormat.h"

// One display mode; of format only bitsPerPixel, the colour masks and the code are filled.
struct DisplayMode {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 0;
    PixelFormat format;
};
