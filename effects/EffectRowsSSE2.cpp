/*
 * Supplies the four-lane SSE2 lane type for EffectKernels and the SSE2 routine table. Both are
 * compiled only for x86-64 or emscripten builds with SSE2; otherwise sse2() returns null.
 * Operations SSE2 does not have are made from comparisons, masks, shifts and scalar reads. With no
 * gather instruction, the table's lookup entry is the portable loop, while wobble, rotozoom and
 * the water routines use these lanes.
 */
#include "effects/EffectRows.h"

// x86-64's SSE2, and the browser build's wasm SIMD through emscripten's SSE2 header.
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__EMSCRIPTEN__))
#include <emmintrin.h>

#include "effects/EffectLanes.h"

namespace {

// SSE2 has no gather and no 32-bit min, max or multiply: those are put together here.
struct Sse2 {
    using I = __m128i;
    static constexpr int N = 4;
    // Makes table() pick EffectRows::lookupPortable for the lookup.
    static constexpr bool GATHER = false;

    static I set1(int32_t v) { return _mm_set1_epi32(v); }
    // Each lane is computed in unsigned arithmetic, so it wraps like the AVX2 ramp.
    static I ramp(uint32_t start, uint32_t step)
    {
        return _mm_setr_epi32(static_cast<int>(start), static_cast<int>(start + step),
                              static_cast<int>(start + 2u * step), static_cast<int>(start + 3u * step));
    }
    static I load(const int32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    // Loads 8 bytes, which are four int16 values. Unpacking v with itself puts each value in the
    // high half of a 32-bit lane, and the arithmetic shift sign-extends it: 0xFFFE becomes lane
    // 0xFFFEFFFE, then -2.
    static I load16(const int16_t* p)
    {
        const I v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
        return _mm_srai_epi32(_mm_unpacklo_epi16(v, v), 16);
    }
    // Sign-extended from bit 15 first, the saturating pack then changes nothing.
    static void store16(int16_t* p, I v)
    {
        // For example, 70000 (0x11170) becomes 0x1170, which is 4464. storel then writes only the
        // low 8 bytes, four values.
        const I low = _mm_srai_epi32(_mm_slli_epi32(v, 16), 16);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packs_epi32(low, low));
    }
    static I add(I a, I b) { return _mm_add_epi32(a, b); }
    static I sub(I a, I b) { return _mm_sub_epi32(a, b); }
    static I srai(I a, int n) { return _mm_srai_epi32(a, n); }
    static I srli(I a, int n) { return _mm_srli_epi32(a, n); }
    static I slli(I a, int n) { return _mm_slli_epi32(a, n); }
    static I and_(I a, I b) { return _mm_and_si128(a, b); }
    static I or_(I a, I b) { return _mm_or_si128(a, b); }
    static I clamp(I v, I last)
    {
        // The comparison is all ones in negative lanes, and andnot clears those lanes to zero.
        v = _mm_andnot_si128(_mm_cmplt_epi32(v, _mm_setzero_si128()), v);
        const I over = _mm_cmpgt_epi32(v, last);
        // Selects last wherever v is greater than last, and v elsewhere.
        return _mm_or_si128(_mm_and_si128(over, last), _mm_andnot_si128(over, v));
    }
    static __m128d setd(double v) { return _mm_set1_pd(v); }
    static I scale(I sums, __m128d strength)
    {
        const I low = _mm_cvttpd_epi32(_mm_mul_pd(_mm_cvtepi32_pd(sums), strength));
        // cvtepi32_pd converts only the two low lanes. Shuffle 0xEE copies lanes 2 and 3 into the
        // low positions so the high pair gets converted too.
        const I high = _mm_cvttpd_epi32(_mm_mul_pd(_mm_cvtepi32_pd(_mm_shuffle_epi32(sums, 0xEE)), strength));
        // Each cvttpd result sits in the low 64 bits, so unpacking the low halves restores lane
        // order 0 to 3.
        return _mm_unpacklo_epi64(low, high);
    }
    // Two indices per 64-bit move (a store and four loads would stall on store forwarding).
    static void gather(uint32_t* out, const uint32_t* base, I index)
    {
        // Each 64-bit half carries two indices, the lower lane in its low 32 bits. They are read
        // as unsigned values, so each index must be non-negative and inside base.
        const auto low = static_cast<uint64_t>(_mm_cvtsi128_si64(index));
        const auto high = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(index, index)));
        out[0] = base[static_cast<uint32_t>(low)];
        out[1] = base[low >> 32];
        out[2] = base[static_cast<uint32_t>(high)];
        out[3] = base[high >> 32];
    }
};

constexpr EffectRows table = EffectKernels<Sse2>::table(Helper::BlitCode::SSE2);

} // namespace

// Gives forCode the address of the constant SSE2 table.
const EffectRows* EffectRows::sse2() { return &table; }

#else

// Null makes forCode fall back to the portable table.
const EffectRows* EffectRows::sse2() { return nullptr; }

#endif
