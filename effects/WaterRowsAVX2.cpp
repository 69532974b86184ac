// Built with -mavx2 (effects/CMakeLists.txt); only called where the processor has AVX2.
#include "effects/WaterRows.h"

#if defined(__AVX2__)
#include <immintrin.h>

namespace {

// Loads eight 16-bit cells and sign-extends each one into a 32-bit lane.
inline __m256i widen(const int16_t* p)
{
    return _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

// The low 16 bits of each of the eight lanes, as a static_cast<int16_t> keeps them.
inline __m128i narrow(__m256i v)
{
    // In each 128-bit half, the shuffle gathers bytes 0-1 of every 32-bit lane into the low eight
    // bytes; index -1 has the top bit set and gives zero.
    const __m256i low = _mm256_setr_epi8(0, 1, 4, 5, 8, 9, 12, 13, -1, -1, -1, -1, -1, -1, -1, -1, 0, 1, 4, 5, 8, 9, 12,
                                         13, -1, -1, -1, -1, -1, -1, -1, -1);
    // Selector 0x08 places 64-bit elements 0 and 2, the two packed halves, in the low 128 bits.
    // This truncates rather than saturates.
    __m256i packed = _mm256_permute4x64_epi64(_mm256_shuffle_epi8(v, low), 0x08);
    return _mm256_castsi256_si128(packed);
}

inline __m256i fetch(const uint32_t* in, __m256i index, __m256i last)
{
    // Clamps into [0, cells - 1] before the gather, so every read falls inside in.
    index = _mm256_min_epi32(_mm256_max_epi32(index, _mm256_setzero_si256()), last);
    // Scale 4 is the size of one pixel in bytes.
    return _mm256_i32gather_epi32(reinterpret_cast<const int*>(in), index, 4);
}

} // namespace

void WaterRows::stepAVX2(const int16_t* now, int16_t* old, const uint32_t* in, uint32_t* out, int32_t first,
                         int32_t count, int32_t cells)
{
    const __m256i last = _mm256_set1_epi32(cells - 1);
    // The cell indices of the eight lanes, first..first+7, kept in step with k.
    __m256i j = _mm256_add_epi32(_mm256_set1_epi32(first), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    int32_t k = first;
    for (; k + 8 <= first + count; k += 8) {
        __m256i sum = _mm256_add_epi32(_mm256_add_epi32(widen(now + k + 1), widen(now + k - 512)),
                                       _mm256_add_epi32(widen(now + k - 1), widen(now + k + 512)));
        // The same recurrence and eighth damping as stepPortable.
        __m256i e = _mm256_sub_epi32(_mm256_srai_epi32(sum, 1), widen(old + k));
        e = _mm256_sub_epi32(e, _mm256_srai_epi32(e, 3));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(old + k), narrow(e));
        // The gather uses the unclipped 32-bit e, as the portable loop does.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), fetch(in, _mm256_sub_epi32(j, e), last));
        j = _mm256_add_epi32(j, _mm256_set1_epi32(8));
    }
    // The tail shorter than eight, or the whole run when count < 8.
    stepPortable(now, old, in, out, k, first + count - k, cells);
}

void WaterRows::refractAVX2(const int16_t* heights, const uint32_t* in, uint32_t* out, int32_t first, int32_t count,
                            int32_t cells)
{
    const __m256i last = _mm256_set1_epi32(cells - 1);
    __m256i j = _mm256_add_epi32(_mm256_set1_epi32(first), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    int32_t k = first;
    for (; k + 8 <= first + count; k += 8) {
        __m256i index = _mm256_sub_epi32(j, widen(heights + k));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), fetch(in, index, last));
        j = _mm256_add_epi32(j, _mm256_set1_epi32(8));
    }
    refractPortable(heights, in, out, k, first + count - k, cells);
}

#else

void WaterRows::stepAVX2(const int16_t* now, int16_t* old, const uint32_t* in, uint32_t* out, int32_t first,
                         int32_t count, int32_t cells)
{
    // Built without AVX2 code: the portable loop stands in.
    stepPortable(now, old, in, out, first, count, cells);
}

void WaterRows::refractAVX2(const int16_t* heights, const uint32_t* in, uint32_t* out, int32_t first, int32_t count,
                            int32_t cells)
{
    refractPortable(heights, in, out, first, count, cells);
}

#endif
