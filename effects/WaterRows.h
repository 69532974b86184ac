#pragma once

#include <cstdint>

#include "support/BlitterKernels.h"

// The water's per-cell loops over a run of cells of the 512 x 256 grid, portable, in SSE2 and
// in AVX2 (its own source file, built with AVX2 code; called only where the processor has it).
// Cell j's picture is in[clamp(j - height, 0, cells - 1)].
class WaterRows {
public:
    // One step of the height field over cells [first, first + count): for each cell
    // e = ((now[j + 1] + now[j - 512] + now[j - 1] + now[j + 512]) >> 1) - old[j],
    // e -= e >> 3, old[j] = e (as 16 bits), out[j] = in[clamp(j - e)], e unclipped.
    static void stepPortable(const int16_t* now, int16_t* old, const uint32_t* in, uint32_t* out, int32_t first,
                             int32_t count, int32_t cells);
    static void stepSSE2(const int16_t* now, int16_t* old, const uint32_t* in, uint32_t* out, int32_t first,
                         int32_t count, int32_t cells);
    static void stepAVX2(const int16_t* now, int16_t* old, const uint32_t* in, uint32_t* out, int32_t first,
                         int32_t count, int32_t cells);
    // out[j] = in[clamp(j - heights[j])] for cells [first, first + count).
    static void refractPortable(const int16_t* heights, const uint32_t* in, uint32_t* out, int32_t first, int32_t count,
                                int32_t cells);
    static void refractSSE2(const int16_t* heights, const uint32_t* in, uint32_t* out, int32_t first, int32_t count,
                            int32_t cells);
    static void refractAVX2(const int16_t* heights, const uint32_t* in, uint32_t* out, int32_t first, int32_t count,
                            int32_t cells);
    // The routines of the process's choice (BlitterKernels::processChoice()).
    static void step(const int16_t* now, int16_t* old, const uint32_t* in, uint32_t* out, int32_t first, int32_t count,
                     int32_t cells);
    static void refract(const int16_t* heights, const uint32_t* in, uint32_t* out, int32_t first, int32_t count,
                        int32_t cells);
};
