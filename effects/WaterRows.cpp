#include "effects/WaterRows.h"

#include "support/BlitterKernels.h"

namespace {

// Heights are not bounded by the simulation: a displaced read is clamped into the grid.
inline int32_t clampIndex(int32_t index, int32_t cells) { return index < 0 ? 0 : (index >= cells ? cells - 1 : index); }

} // namespace

void WaterRows::stepPortable(const int16_t* __restrict now, int16_t* __restrict old, const uint32_t* __restrict in,
                             uint32_t* __restrict out, int32_t first, int32_t count, int32_t cells)
{
    for (int32_t j = first; j < first + count; ++j) {
        int32_t e = ((now[j + 1] + now[j - 512] + now[j - 1] + now[j + 512]) >> 1) - old[j];
        e -= e >> 3;
        old[j] = static_cast<int16_t>(e);
        out[j] = in[clampIndex(j - e, cells)];
    }
}

void WaterRows::refractPortable(const int16_t* heights, const uint32_t* in, uint32_t* out, int32_t first, int32_t count,
                                int32_t cells)
{
    for (int32_t j = first; j < first + count; ++j)
        out[j] = in[clampIndex(j - heights[j], cells)];
}

bool WaterRows::vectorChosen() { return Helper::BlitterKernels::processChoice() == Helper::BlitCode::AVX2; }
