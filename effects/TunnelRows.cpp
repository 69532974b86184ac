/*
 * Gives the tunnel lookup its portable loop and tells callers whether the AVX2 version may run.
 */
#include "effects/TunnelRows.h"

#include "support/BlitterKernels.h"

void TunnelRows::drawPortable(const uint32_t* source, const int32_t* entries, uint32_t* out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = source[entries[i]];
}

bool TunnelRows::vectorChosen() { return Helper::BlitterKernels::processChoice() == Helper::BlitCode::AVX2; }
