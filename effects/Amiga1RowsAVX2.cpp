// Built with -mavx2 (effects/CMakeLists.txt); only called where the processor has AVX2.
#include "effects/Amiga1Rows.h"

#if defined(__AVX2__)
#include <immintrin.h>

namespace {

// trunc(strength * sum) for eight sums, in double precision as the table was made: the same
// products, the same truncation.
inline __m256i scaled(__m256i sums, __m256d strength)
{
    __m128i low = _mm256_cvttpd_epi32(_mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(sums)), strength));
    __m128i high = _mm256_cvttpd_epi32(_mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(sums, 1)), strength));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
}

} // namespace

void Amiga1Rows::drawAVX2(const Row& r)
{
    const __m256i mask = _mm256_set1_epi32(WIDTH - 1);
    const __m256i rowWave = _mm256_set1_epi32(r.rowWave);
    const __m256i rowOffset = _mm256_set1_epi32(r.rowOffset);
    const __m256i lastRow = _mm256_set1_epi32(r.lastRow);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i offset = _mm256_set1_epi32(SHIFT_OFFSET);
    const __m256d strength = _mm256_set1_pd(r.strength);
    const int* source = reinterpret_cast<const int*>(r.source);
    __m256i j = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i eight = _mm256_set1_epi32(8);
    for (int x = 0; x < WIDTH; x += 8) {
        __m256i sumX = _mm256_add_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(r.diagonal + x)),
                                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r.column + x)));
        __m256i sumY =
            _mm256_add_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(r.antiDiagonal + x)), rowWave);
        __m256i shiftX = scaled(_mm256_sub_epi32(sumX, offset), strength);
        __m256i shiftY = scaled(_mm256_sub_epi32(sumY, offset), strength);
        __m256i column = _mm256_and_si256(_mm256_add_epi32(shiftX, j), mask);
        __m256i row = _mm256_min_epi32(_mm256_max_epi32(_mm256_add_epi32(shiftY, rowOffset), zero), lastRow);
        __m256i index = _mm256_add_epi32(_mm256_slli_epi32(row, 9), column);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(r.out + x), _mm256_i32gather_epi32(source, index, 4));
        j = _mm256_add_epi32(j, eight);
    }
}

#else

// Without AVX2 in the build an AVX2 processor still chooses this routine: stay exact.
void Amiga1Rows::drawAVX2(const Row& r) { drawPortable(r); }

#endif
