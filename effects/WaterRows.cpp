/*
 * Implements the water's per-cell loops in three forms and dispatches between them. The portable
 * loops are the reference. The SSE2 and AVX2 loops handle eight cells per iteration in 32-bit
 * lanes and pass any tail shorter than eight to the portable loop, starting where the vector loop
 * stopped. step and refract pick a form on each call from BlitterKernels::processChoice(). The
 * loops read now[j ± 512] without checks, so a run must stay one full grid row away from both ends
 * of the buffers.
 */
#include "effects/WaterRows.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Heights are not bounded by the simulation: a displaced read is clamped into the grid.
inline int32_t clampIndex(int32_t index, int32_t cells) { return index < 0 ? 0 : (index >= cells ? cells - 1 : index); }

} // namespace

void WaterRows::stepPortable(const int16_t* __restrict now, int16_t* __restrict old, const uint32_t* __restrict in,
                             uint32_t* __restrict out, int32_t first, int32_t count, int32_t cells)
{
    for (int32_t j = first; j < first + count; ++j) {
        // The neighbours lie one cell and one grid row (512) away. Worked example: four neighbours
        // of 100 and old 50 give (400 >> 1) - 50 = 150.
        int32_t e = ((now[j + 1] + now[j - 512] + now[j - 1] + now[j + 512]) >> 1) - old[j];
        // Damps by about an eighth: 150 - 18 = 132. The shift rounds toward minus infinity, so -1
        // becomes 0 and -7 becomes -6, but 1..7 stay as they are.
        e -= e >> 3;
        // Only the stored height is cut to 16 bits; the lookup below uses the full e.
        old[j] = static_cast<int16_t>(e);
        // For example, j = 3 and e = 10 give -7, which is clamped to cell 0.
        out[j] = in[clampIndex(j - e, cells)];
    }
}

void WaterRows::refractPortable(const int16_t* heights, const uint32_t* in, uint32_t* out, int32_t first, int32_t count,
                                int32_t cells)
{
    // Reads heights only and changes no state.
    for (int32_t j = first; j < first + count; ++j)
        out[j] = in[clampIndex(j - heights[j], cells)];
}

#if defined(__SSE2__)

namespace {

// SSE2 has no gather: the lanes' indices are worked out four at a time and read one by one.
// Signed 16-bit cells widened to 32 bits, low four and high four.
inline __m128i widenLow(__m128i v) { return _mm_srai_epi32(_mm_unpacklo_epi16(v, v), 16); }
// Interleaving v with itself puts each cell in the high half of a 32-bit lane, and the arithmetic
// shift by 16 sign-extends it, so 0xFFFD becomes -3.
inline __m128i widenHigh(__m128i v) { return _mm_srai_epi32(_mm_unpackhi_epi16(v, v), 16); }

// Unaligned load, since offsets such as k + 1 and k - 1 are never all 16-byte aligned.
inline __m128i load8(const int16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// The low 16 bits of eight 32-bit lanes, as static_cast<int16_t> keeps them: sign-extended from
// bit 15 first, the saturating pack then changes nothing.
inline __m128i narrow(__m128i low, __m128i high)
{
    // For example, 40000 (0x9C40) becomes -25536, the same value static_cast<int16_t> gives.
    return _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(low, 16), 16), _mm_srai_epi32(_mm_slli_epi32(high, 16), 16));
}

// clamp(index, 0, last) without SSE4's min and max.
inline __m128i clampIndex4(__m128i index, __m128i last)
{
    // Lanes below zero compare as all ones, and andnot clears them to 0.
    index = _mm_andnot_si128(_mm_cmplt_epi32(index, _mm_setzero_si128()), index);
    const __m128i over = _mm_cmpgt_epi32(index, last);
    // Picks last in the lanes above it: with cells = 131072, index 131072 becomes 131071.
    return _mm_or_si128(_mm_and_si128(over, last), _mm_andnot_si128(over, index));
}

// out[i] = in[index[i]] for four indices in [0, cells), taken two per 64-bit move (a store and
// four loads of the indices would stall on store forwarding).
inline void fetch4(const uint32_t* in, __m128i index, uint32_t* out)
{
    // Lanes 0 and 1 come out as one 64-bit value with lane 0 in the low half. The indices are
    // non-negative after clamping, so each unsigned half is an index.
    const auto low = static_cast<uint64_t>(_mm_cvtsi128_si64(index));
    // The unpack moves lanes 2 and 3 into the low 64 bits.
    const auto high = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(index, index)));
    out[0] = in[static_cast<uint32_t>(low)];
    out[1] = in[low >> 32];
    out[2] = in[static_cast<uint32_t>(high)];
    out[3] = in[high >> 32];
}

} // namespace

void WaterRows::stepSSE2(const int16_t* now, int16_t* old, const uint32_t* in, uint32_t* out, int32_t first,
                         int32_t count, int32_t cells)
{
    const __m128i last = _mm_set1_epi32(cells - 1);
    const __m128i four = _mm_set1_epi32(4);
    // The cell indices of lanes 0..3; jHigh covers the next four, and both advance by 8 together
    // with k.
    __m128i jLow = _mm_add_epi32(_mm_set1_epi32(first), _mm_setr_epi32(0, 1, 2, 3));
    int32_t k = first;
    // Only whole blocks of eight run here. With count 13, one block runs and the portable loop
    // does the last 5; with count below 8, it does them all.
    for (; k + 8 <= first + count; k += 8) {
        const __m128i right = load8(now + k + 1);
        const __m128i up = load8(now + k - 512);
        const __m128i left = load8(now + k - 1);
        const __m128i down = load8(now + k + 512);
        const __m128i previous = load8(old + k);
        __m128i sumLow =
            _mm_add_epi32(_mm_add_epi32(widenLow(right), widenLow(up)), _mm_add_epi32(widenLow(left), widenLow(down)));
        __m128i sumHigh = _mm_add_epi32(_mm_add_epi32(widenHigh(right), widenHigh(up)),
                                        _mm_add_epi32(widenHigh(left), widenHigh(down)));
        // The same recurrence as the portable loop, in 32-bit lanes so the sum of four 16-bit
        // heights cannot overflow.
        __m128i eLow = _mm_sub_epi32(_mm_srai_epi32(sumLow, 1), widenLow(previous));
        __m128i eHigh = _mm_sub_epi32(_mm_srai_epi32(sumHigh, 1), widenHigh(previous));
        // _mm_srai_epi32 shifts arithmetically, so this rounds exactly like e >> 3 above.
        eLow = _mm_sub_epi32(eLow, _mm_srai_epi32(eLow, 3));
        eHigh = _mm_sub_epi32(eHigh, _mm_srai_epi32(eHigh, 3));
        // Stores the truncated heights, while the indices below use the unclipped 32-bit e, as the
        // portable loop does.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(old + k), narrow(eLow, eHigh));
        const __m128i jHigh = _mm_add_epi32(jLow, four);
        fetch4(in, clampIndex4(_mm_sub_epi32(jLow, eLow), last), out + k);
        fetch4(in, clampIndex4(_mm_sub_epi32(jHigh, eHigh), last), out + k + 4);
        jLow = _mm_add_epi32(jHigh, four);
    }
    stepPortable(now, old, in, out, k, first + count - k, cells);
}

void WaterRows::refractSSE2(const int16_t* heights, const uint32_t* in, uint32_t* out, int32_t first, int32_t count,
                            int32_t cells)
{
    const __m128i last = _mm_set1_epi32(cells - 1);
    const __m128i four = _mm_set1_epi32(4);
    __m128i jLow = _mm_add_epi32(_mm_set1_epi32(first), _mm_setr_epi32(0, 1, 2, 3));
    int32_t k = first;
    for (; k + 8 <= first + count; k += 8) {
        const __m128i h = load8(heights + k);
        const __m128i jHigh = _mm_add_epi32(jLow, four);
        fetch4(in, clampIndex4(_mm_sub_epi32(jLow, widenLow(h)), last), out + k);
        fetch4(in, clampIndex4(_mm_sub_epi32(jHigh, widenHigh(h)), last), out + k + 4);
        jLow = _mm_add_epi32(jHigh, four);
    }
    // Handles the cells left over from the blocks of eight.
    refractPortable(heights, in, out, k, first + count - k, cells);
}

#else

void WaterRows::stepSSE2(const int16_t* now, int16_t* old, const uint32_t* in, uint32_t* out, int32_t first,
                         int32_t count, int32_t cells)
{
    // Built without SSE2: the portable loop stands in.
    stepPortable(now, old, in, out, first, count, cells);
}

void WaterRows::refractSSE2(const int16_t* heights, const uint32_t* in, uint32_t* out, int32_t first, int32_t count,
                            int32_t cells)
{
    refractPortable(heights, in, out, first, count, cells);
}

#endif

void WaterRows::step(const int16_t* now, int16_t* old, const uint32_t* in, uint32_t* out, int32_t first, int32_t count,
                     int32_t cells)
{
    // The choice is read on every call. The AVX2 case falls back to the portable loop when this
    // build has no AVX2 code.
    switch (Helper::BlitterKernels::processChoice()) {
    case Helper::BlitCode::AVX2: stepAVX2(now, old, in, out, first, count, cells); break;
    case Helper::BlitCode::SSE2: stepSSE2(now, old, in, out, first, count, cells); break;
    default: stepPortable(now, old, in, out, first, count, cells); break;
    }
}

void WaterRows::refract(const int16_t* heights, const uint32_t* in, uint32_t* out, int32_t first, int32_t count,
                        int32_t cells)
{
    switch (Helper::BlitterKernels::processChoice()) {
    case Helper::BlitCode::AVX2: refractAVX2(heights, in, out, first, count, cells); break;
    case Helper::BlitCode::SSE2: refractSSE2(heights, in, out, first, count, cells); break;
    default: refractPortable(heights, in, out, first, count, cells); break;
    }
}
