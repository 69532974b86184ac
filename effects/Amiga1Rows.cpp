#include "effects/Amiga1Rows.h"

#include <algorithm>

#include "support/BlitterKernels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)

namespace {

// trunc(strength * sum) for four sums, in double precision as the table was made: the same
// products, the same truncation.
inline __m128i scaled(__m128i sums, __m128d strength)
{
    __m128i low = _mm_cvttpd_epi32(_mm_mul_pd(_mm_cvtepi32_pd(sums), strength));
    __m128i high = _mm_cvttpd_epi32(_mm_mul_pd(_mm_cvtepi32_pd(_mm_shuffle_epi32(sums, 0xEE)), strength));
    return _mm_unpacklo_epi64(low, high);
}

inline __m128i load4(const int32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

} // namespace

// SSE2 has no gather: the indices are worked out four at a time and read one by one.
void Amiga1Rows::drawSSE2(const Row& r)
{
    const __m128i mask = _mm_set1_epi32(WIDTH - 1);
    const __m128i rowWave = _mm_set1_epi32(r.rowWave - SHIFT_OFFSET);
    const __m128i rowOffset = _mm_set1_epi32(r.rowOffset);
    const __m128i lastRow = _mm_set1_epi32(r.lastRow);
    const __m128i offset = _mm_set1_epi32(SHIFT_OFFSET);
    const __m128d strength = _mm_set1_pd(r.strength);
    const __m128i four = _mm_set1_epi32(4);
    __m128i j = _mm_setr_epi32(0, 1, 2, 3);
    for (int x = 0; x < WIDTH; x += 4) {
        __m128i shiftX =
            scaled(_mm_sub_epi32(_mm_add_epi32(load4(r.diagonal + x), load4(r.column + x)), offset), strength);
        __m128i shiftY = scaled(_mm_add_epi32(load4(r.antiDiagonal + x), rowWave), strength);
        __m128i column = _mm_and_si128(_mm_add_epi32(shiftX, j), mask);
        // clamp(shiftY + rowOffset, 0, lastRow) without SSE4's min and max.
        __m128i row = _mm_add_epi32(shiftY, rowOffset);
        row = _mm_andnot_si128(_mm_cmplt_epi32(row, _mm_setzero_si128()), row);
        const __m128i over = _mm_cmpgt_epi32(row, lastRow);
        row = _mm_or_si128(_mm_and_si128(over, lastRow), _mm_andnot_si128(over, row));
        const __m128i index = _mm_add_epi32(_mm_slli_epi32(row, 9), column);
        // Two indices per 64-bit move (a store and four loads would stall on store forwarding).
        const auto low = static_cast<uint64_t>(_mm_cvtsi128_si64(index));
        const auto high = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(index, index)));
        r.out[x] = r.source[static_cast<uint32_t>(low)];
        r.out[x + 1] = r.source[low >> 32];
        r.out[x + 2] = r.source[static_cast<uint32_t>(high)];
        r.out[x + 3] = r.source[high >> 32];
        j = _mm_add_epi32(j, four);
    }
}

#else

void Amiga1Rows::drawSSE2(const Row& r) { drawPortable(r); }

#endif

void Amiga1Rows::draw(const Row& r)
{
    switch (Helper::BlitterKernels::processChoice()) {
    case Helper::BlitCode::AVX2: drawAVX2(r); break;
    case Helper::BlitCode::SSE2: drawSSE2(r); break;
    default: drawPortable(r); break;
    }
}
