/*
 * Builds the full record for a pixel-format code from fixed masks, shifts and maxima; in RGB565,
 * red is 5 bits at shift 11, giving mask 0xF800 and max 31.
 */
#include "display/PixelFormat.h"

PixelFormat PixelFormat::fromCode(PixelFormatCode code)
{
    PixelFormat format;
    switch (code) {
    case FORMAT_RGB565:
        format = PixelFormat{31, 63, 31, 0, 0xF800, 0x07E0, 0x001F, 0, 0, 11, 5, 0, 16, FORMAT_RGB565};
        break;
    case FORMAT_RGB555:
        format = PixelFormat{31, 31, 31, 0, 0x7C00, 0x03E0, 0x001F, 0, 0, 10, 5, 0, 16, FORMAT_RGB555};
        break;
    case FORMAT_RGB888:
        format = PixelFormat{255, 255, 255, 0, 0xFF0000, 0xFF00, 0xFF, 0, 0, 16, 8, 0, 24, FORMAT_RGB888};
        break;
    case FORMAT_ARGB8888:
        format = PixelFormat{255, 255, 255, 255, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 24, 16, 8, 0, 32, FORMAT_ARGB8888};
        break;
    // Left as the default record, with every field zero.
    case FORMAT_UNSUPPORTED: break;
    }
    return format;
}
