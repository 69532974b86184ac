#include "effects/Amiga1Rows.h"

#include <algorithm>

#include "support/BlitterKernels.h"

void Amiga1Rows::drawPortable(const Row& r)
{
    for (int j = 0; j < WIDTH; ++j) {
        int32_t shiftX = r.shift[r.diagonal[j] + r.column[j]];
        int32_t shiftY = r.shift[r.antiDiagonal[j] + r.rowWave];
        int32_t column = (shiftX + j) & (WIDTH - 1);
        int32_t row = std::clamp(shiftY + r.rowOffset, 0, r.lastRow);
        r.out[j] = r.source[row * WIDTH + column];
    }
}

bool Amiga1Rows::vectorChosen() { return Helper::BlitterKernels::processChoice() == Helper::BlitCode::AVX2; }
