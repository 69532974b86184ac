#include "effects/CreditsRows.h"

#include "support/BlitterKernels.h"

void CreditsRows::drawPortable(uint32_t u, uint32_t v, uint32_t du, uint32_t dv, const uint32_t* texels, uint32_t* out,
                               int width)
{
    for (int x = 0; x < width; ++x) {
        out[x] = texels[((v >> 5) & (63u << 6)) | ((u >> 11) & 63u)];
        u += du;
        v += dv;
    }
}

bool CreditsRows::vectorChosen() { return Helper::BlitterKernels::processChoice() == Helper::BlitCode::AVX2; }
