// Built with -mavx2 (effects/CMakeLists.txt); only called after TunnelRows::vectorChosen().
#include "effects/TunnelRows.h"

#if defined(__AVX2__)
#include <immintrin.h>

void TunnelRows::drawAVX2(const uint32_t* source, const int32_t* entries, uint32_t* out, int count)
{
    const int* base = reinterpret_cast<const int*>(source);
    int i = 0;
    // Each gather fills eight lanes. The scale 4 turns each entry into the byte offset of one
    // 32-bit pixel.
    for (; i + 8 <= count; i += 8) {
        __m256i index = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(entries + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_i32gather_epi32(base, index, 4));
    }
    // Handles the last count % 8 pixels, or all of them when count is under 8. A count of 13 gives
    // one gather and 5 portable pixels.
    drawPortable(source, entries + i, out + i, count - i);
}

#else

void TunnelRows::drawAVX2(const uint32_t* source, const int32_t* entries, uint32_t* out, int count)
{
    drawPortable(source, entries, out, count);
}

#endif
