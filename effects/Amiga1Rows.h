#pragma once

#include <cstdint>

// The wobbling picture's inner loop, one frame row at a time, portable, in SSE2 and in AVX2 (its
// own source file, built with AVX2 code; called only where the processor has it).
class Amiga1Rows {
public:
    // Everything one row needs, from the tables the effect makes once per frame. For column j:
    //   shiftX = shift[diagonal[j] + column[j]], shiftY = shift[antiDiagonal[j] + rowWave],
    //   out[j] = source[clamp(shiftY + rowOffset, 0, lastRow) * 512 + ((shiftX + j) & 511)].
    // shift is indexed from 0 (the sums come with their offset added): shift[k] is
    // trunc(strength * (k - SHIFT_OFFSET)), which the vector loop works out instead of reading.
    static constexpr int SHIFT_OFFSET = 102;
    struct Row {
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
    static constexpr int WIDTH = 512;

    static void drawPortable(const Row& row);
    static void drawSSE2(const Row& row);
    static void drawAVX2(const Row& row);
    // The routine of the process's choice (BlitterKernels::processChoice()).
    static void draw(const Row& row);
};
