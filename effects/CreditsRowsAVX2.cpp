// Built with -mavx2 (effects/CMakeLists.txt); only called where the processor has AVX2.
#include "effects/CreditsRows.h"

#if defined(__AVX2__)
#include <immintrin.h>

// Draws the same row as drawPortable, eight pixels per pass using a hardware gather.
void CreditsRows::drawAVX2(uint32_t u, uint32_t v, uint32_t du, uint32_t dv, const uint32_t* texels, uint32_t* out,
                           int width)
{
    // Eight pixels' coordinates at once: u + k * du for k = 0..7, all modulo 2^32.
    const __m256i steps = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i us = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(u)),
                                  _mm256_mullo_epi32(steps, _mm256_set1_epi32(static_cast<int>(du))));
    __m256i vs = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(v)),
                                  _mm256_mullo_epi32(steps, _mm256_set1_epi32(static_cast<int>(dv))));
    // The unsigned multiply wraps the same way eight scalar steps do.
    const __m256i du8 = _mm256_set1_epi32(static_cast<int>(du * 8u));
    const __m256i dv8 = _mm256_set1_epi32(static_cast<int>(dv * 8u));
    const __m256i rowMask = _mm256_set1_epi32(63 << 6);
    const __m256i columnMask = _mm256_set1_epi32(63);
    // The gather takes an int base and scales each index by 4 bytes, one texel.
    const int* base = reinterpret_cast<const int*>(texels);
    int x = 0;
    // Only whole groups of eight are drawn here. Widths below 8 go entirely to drawPortable.
    for (; x + 8 <= width; x += 8) {
        __m256i index = _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(vs, 5), rowMask),
                                        _mm256_and_si256(_mm256_srli_epi32(us, 11), columnMask));
        // Each index is at most 63 * 64 + 63 = 4095, so the gather reads only within the tile.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_i32gather_epi32(base, index, 4));
        us = _mm256_add_epi32(us, du8);
        vs = _mm256_add_epi32(vs, dv8);
    }
    // The leftover pixels continue from step x. A width of 512 ends with x = 512, and this call
    // then draws nothing.
    drawPortable(u + du * static_cast<uint32_t>(x), v + dv * static_cast<uint32_t>(x), du, dv, texels, out + x,
                 width - x);
}

#else

void CreditsRows::drawAVX2(uint32_t u, uint32_t v, uint32_t du, uint32_t dv, const uint32_t* texels, uint32_t* out,
                           int width)
{
    // Without AVX2 in the build, a processor that chooses AVX2 still gets the exact scalar result.
    drawPortable(u, v, du, dv, texels, out, width);
}

#endif
