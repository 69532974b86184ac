/*
 * Holds the scalar reference versions of the effects' inner loops and picks which routine table an
 * effect gets. The vector tables must give the same bytes as these loops. forCode hands out the
 * SSE2 or AVX2 table only when the processor supports the set and the build provides it. Every
 * other case falls back to the portable table.
 */
#include "effects/EffectRows.h"

#include <algorithm>

namespace {

// Heights are not bounded by the simulation: a displaced read is clamped into the grid.
inline int32_t clampIndex(int32_t index, int32_t cells) { return index < 0 ? 0 : (index >= cells ? cells - 1 : index); }

} // namespace

// diagonal[j] + column[j] and antiDiagonal[j] + rowWave must lie inside shift. The column wraps by
// masking, so shiftX = -3 at j = 1 gives column 510. The row is clamped instead of wrapped.
void EffectRows::wobblePortable(const WobbleRow& r)
{
    for (int j = 0; j < WIDTH; ++j) {
        int32_t shiftX = r.shift[r.diagonal[j] + r.column[j]];
        int32_t shiftY = r.shift[r.antiDiagonal[j] + r.rowWave];
        int32_t column = (shiftX + j) & (WIDTH - 1);
        int32_t row = std::clamp(shiftY + r.rowOffset, 0, r.lastRow);
        r.out[j] = r.source[row * WIDTH + column];
    }
}

void EffectRows::rotozoomPortable(uint32_t u, uint32_t v, uint32_t du, uint32_t dv, const uint32_t* texels,
                                  uint32_t* out, int width)
{
    for (int x = 0; x < width; ++x) {
        // (v >> 5) & (63 << 6) equals ((v >> 11) & 63) * 64, so the texel is row (v >> 11) & 63,
        // column (u >> 11) & 63 of the 64 x 64 tile.
        out[x] = texels[((v >> 5) & (63u << 6)) | ((u >> 11) & 63u)];
        u += du;
        v += dv;
    }
}

void EffectRows::lookupPortable(const uint32_t* source, const int32_t* entries, uint32_t* out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = source[entries[i]];
}

// The __restrict qualifiers promise that the four arrays do not overlap. Each cell reads now at j
// - WIDTH and j + WIDTH, so the caller must keep those indices inside the grid. For example,
// neighbours summing to 40 with old[j] = 4 give e = 20 - 4 = 16, then 16 - 2 = 14, and out[j] =
// in[j - 14].
void EffectRows::waterStepPortable(const int16_t* __restrict now, int16_t* __restrict old,
                                   const uint32_t* __restrict in, uint32_t* __restrict out, int32_t first,
                                   int32_t count, int32_t cells)
{
    for (int32_t j = first; j < first + count; ++j) {
        int32_t e = ((now[j + 1] + now[j - WIDTH] + now[j - 1] + now[j + WIDTH]) >> 1) - old[j];
        // The right shift of a negative value is arithmetic, so it rounds down: e = -9 becomes -9
        // - (-2) = -7.
        e -= e >> 3;
        // Only the stored height is cut to 16 bits. The read below uses the full e.
        old[j] = static_cast<int16_t>(e);
        out[j] = in[clampIndex(j - e, cells)];
    }
}

void EffectRows::waterRefractPortable(const int16_t* heights, const uint32_t* in, uint32_t* out, int32_t first,
                                      int32_t count, int32_t cells)
{
    for (int32_t j = first; j < first + count; ++j)
        out[j] = in[clampIndex(j - heights[j], cells)];
}

// The table is a compile-time constant, so returning a reference to it needs no initialisation at
// run time.
const EffectRows& EffectRows::portable()
{
    static constexpr EffectRows table{Helper::BlitCode::PORTABLE, wobblePortable,      rotozoomPortable, lookupPortable,
                                      waterStepPortable,          waterRefractPortable};
    return table;
}

const EffectRows& EffectRows::forCode(Helper::BlitCode code)
{
    // The same rule as the blitter's kernels: a set the processor lacks runs the portable loops.
    if (!Helper::BlitterKernels::supported(code))
        return portable();
    // avx2() and sse2() return null when the build lacks the set, and any other supported code
    // also yields null. All of these fall back to portable().
    const EffectRows* chosen = code == Helper::BlitCode::AVX2   ? avx2()
                               : code == Helper::BlitCode::SSE2 ? sse2()
                                                                : nullptr;
    return chosen ? *chosen : portable();
}
