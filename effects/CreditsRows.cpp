/*
 * Draws one rotozoomer row by reading a 64 x 64 tile at u and v, which carry 11 fraction bits,
 * then stepping them by du and dv. draw dispatches on BlitterKernels::processChoice. The SSE2
 * routine forms four indices per pass and hands any leftover pixels to drawPortable.
 */
#include "effects/CreditsRows.h"

#include "support/BlitterKernels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

void CreditsRows::drawPortable(uint32_t u, uint32_t v, uint32_t du, uint32_t dv, const uint32_t* texels, uint32_t* out,
                               int width)
{
    for (int x = 0; x < width; ++x) {
        // (v >> 5) & (63 << 6) equals ((v >> 11) & 63) * 64. For example, u = 11 << 11 and v = 3
        // << 11 give index 3 * 64 + 11 = 203.
        out[x] = texels[((v >> 5) & (63u << 6)) | ((u >> 11) & 63u)];
        u += du;
        v += dv;
    }
}

#if defined(__SSE2__)

// SSE2 has no gather: the indices are worked out four at a time and read one by one.
void CreditsRows::drawSSE2(uint32_t u, uint32_t v, uint32_t du, uint32_t dv, const uint32_t* texels, uint32_t* out,
                           int width)
{
    // Lane k holds start + k * step in unsigned arithmetic, so it wraps exactly as the scalar
    // stepping does.
    auto lanes = [](uint32_t start, uint32_t step) {
        return _mm_setr_epi32(static_cast<int>(start), static_cast<int>(start + step),
                              static_cast<int>(start + 2u * step), static_cast<int>(start + 3u * step));
    };
    __m128i us = lanes(u, du);
    __m128i vs = lanes(v, dv);
    const __m128i du4 = _mm_set1_epi32(static_cast<int>(du * 4u));
    const __m128i dv4 = _mm_set1_epi32(static_cast<int>(dv * 4u));
    const __m128i rowMask = _mm_set1_epi32(63 << 6);
    const __m128i columnMask = _mm_set1_epi32(63);
    int x = 0;
    // Only whole groups of four are handled here, and the remainder goes to drawPortable.
    for (; x + 4 <= width; x += 4) {
        __m128i at = _mm_or_si128(_mm_and_si128(_mm_srli_epi32(vs, 5), rowMask),
                                  _mm_and_si128(_mm_srli_epi32(us, 11), columnMask));
        // Two indices per 64-bit move.
        const auto low = static_cast<uint64_t>(_mm_cvtsi128_si64(at));
        // Each index is at most 4095, so both 32-bit halves read as unsigned values.
        const auto high = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(at, at)));
        out[x] = texels[static_cast<uint32_t>(low)];
        out[x + 1] = texels[low >> 32];
        out[x + 2] = texels[static_cast<uint32_t>(high)];
        out[x + 3] = texels[high >> 32];
        us = _mm_add_epi32(us, du4);
        vs = _mm_add_epi32(vs, dv4);
    }
    // Resumes from the coordinates the scalar loop would have after x pixels. For example, width
    // 510 leaves two pixels, starting at x = 508.
    drawPortable(u + du * static_cast<uint32_t>(x), v + dv * static_cast<uint32_t>(x), du, dv, texels, out + x,
                 width - x);
}

#else

void CreditsRows::drawSSE2(uint32_t u, uint32_t v, uint32_t du, uint32_t dv, const uint32_t* texels, uint32_t* out,
                           int width)
{
    // Without SSE2 in the build, this routine gives the scalar result.
    drawPortable(u, v, du, dv, texels, out, width);
}

#endif

void CreditsRows::draw(uint32_t u, uint32_t v, uint32_t du, uint32_t dv, const uint32_t* texels, uint32_t* out,
                       int width)
{
    switch (Helper::BlitterKernels::processChoice()) {
    case Helper::BlitCode::AVX2: drawAVX2(u, v, du, dv, texels, out, width); break;
    case Helper::BlitCode::SSE2: drawSSE2(u, v, du, dv, texels, out, width); break;
    default: drawPortable(u, v, du, dv, texels, out, width); break;
    }
}
