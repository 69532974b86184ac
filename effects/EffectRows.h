#pragma once

#include <cstdint>

#include "support/BlitterKernels.h"
#include "support/Show.h"

// The effects' inner loops, a table per instruction set like the blitter's kernels: an effect
// picks its table once, when it is made, from its blitter's instruction set. Every entry gives
// the same bytes as the portable one. The portable routines are here; the vector ones are
// written once over a lane type (EffectLanes.h) and instantiated in EffectRowsSSE2.cpp and
// EffectRowsAVX2.cpp (the only file built with AVX2 code).
struct EffectRows {
    // The frame's row: the wobble's picture rows, the water's grid rows and every output row.
    static constexpr int WIDTH = Show::FRAME_WIDTH;
    static_assert(WIDTH == 512, "the vector loops index rows by a shift of 9");

    // The wobbling picture, one frame row. For column j:
    //   shiftX = shift[diagonal[j] + column[j]], shiftY = shift[antiDiagonal[j] + rowWave],
    //   out[j] = source[clamp(shiftY + rowOffset, 0, lastRow) * WIDTH + ((shiftX + j) & (WIDTH - 1))].
    // shift is indexed from 0 (the sums come with their offset added): shift[k] is
    // trunc(strength * (k - SHIFT_OFFSET)), which the vector loop works out instead of reading.
    static constexpr int SHIFT_OFFSET = 102;
    struct WobbleRow {
        const int32_t* diagonal;
        const int32_t* column;
        const int32_t* antiDiagonal;
        const int32_t* shift;
        double strength;
        int32_t rowWave;
        int32_t rowOffset;
        int32_t lastRow;
        const uint32_t* source;
        uint32_t* out;
    };
    using Wobble = void (*)(const WobbleRow& row);
    // The rotozoomer, one row: for x in [0, width): out[x] = texels[((v >> 5) & (63 << 6)) |
    // ((u >> 11) & 63)], then u += du and v += dv, wrapping at 32 bits: a 64 x 64 tile read with
    // 11 fraction bits.
    using Rotozoom = void (*)(uint32_t u, uint32_t v, uint32_t du, uint32_t dv, const uint32_t* texels, uint32_t* out,
                              int width);
    // The tunnel's lookup: out[i] = source[entries[i]] for i in [0, count); every entry must
    // index inside source.
    using Lookup = void (*)(const uint32_t* source, const int32_t* entries, uint32_t* out, int count);
    // One step of the water's height field over cells [first, first + count) of the frame-sized
    // grid: e = ((now[j + 1] + now[j - WIDTH] + now[j - 1] + now[j + WIDTH]) >> 1) - old[j],
    // e -= e >> 3, old[j] = e (as 16 bits), out[j] = in[clamp(j - e, 0, cells - 1)], e unclipped.
    using WaterStep = void (*)(const int16_t* now, int16_t* old, const uint32_t* in, uint32_t* out, int32_t first,
                               int32_t count, int32_t cells);
    // out[j] = in[clamp(j - heights[j], 0, cells - 1)] for cells [first, first + count).
    using WaterRefract = void (*)(const int16_t* heights, const uint32_t* in, uint32_t* out, int32_t first,
                                  int32_t count, int32_t cells);

    Helper::BlitCode code;
    Wobble wobble;
    Rotozoom rotozoom;
    Lookup lookup;
    WaterStep waterStep;
    WaterRefract waterRefract;

    // The routines of code; the portable ones for PORTABLE and for a set this processor lacks.
    static const EffectRows& forCode(Helper::BlitCode code);
    static const EffectRows& portable();

    static void wobblePortable(const WobbleRow& row);
    static void rotozoomPortable(uint32_t u, uint32_t v, uint32_t du, uint32_t dv, const uint32_t* texels,
                                 uint32_t* out, int width);
    static void lookupPortable(const uint32_t* source, const int32_t* entries, uint32_t* out, int count);
    static void waterStepPortable(const int16_t* now, int16_t* old, const uint32_t* in, uint32_t* out, int32_t first,
                                  int32_t count, int32_t cells);
    static void waterRefractPortable(const int16_t* heights, const uint32_t* in, uint32_t* out, int32_t first,
                                     int32_t count, int32_t cells);

private:
    // Defined in EffectRowsSSE2.cpp and EffectRowsAVX2.cpp; null where the build lacks the set.
    static const EffectRows* sse2();
    static const EffectRows* avx2();
};
