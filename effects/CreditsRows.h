#pragma once

#include <cstdint>

// The rotozoomer's inner loop, one frame row at a time, portable, in SSE2 and in AVX2 (its own
// source file, built with AVX2 code; called only where the processor has it).
class CreditsRows {
public:
    // For x in [0, width): out[x] = texels[((v >> 5) & (63 << 6)) | ((u >> 11) & 63)], then
    // u += du and v += dv, wrapping at 32 bits: a 64 x 64 tile read with 11 fraction bits.
    static void drawPortable(uint32_t u, uint32_t v, uint32_t du, uint32_t dv, const uint32_t* texels, uint32_t* out,
                             int width);
    static void drawSSE2(uint32_t u, uint32_t v, uint32_t du, uint32_t dv, const uint32_t* texels, uint32_t* out,
                         int width);
    static void drawAVX2(uint32_t u, uint32_t v, uint32_t du, uint32_t dv, const uint32_t* texels, uint32_t* out,
                         int width);
    // The routine of the process's choice (BlitterKernels::processChoice()).
    static void draw(uint32_t u, uint32_t v, uint32_t du, uint32_t dv, const uint32_t* texels, uint32_t* out,
                     int width);
};
