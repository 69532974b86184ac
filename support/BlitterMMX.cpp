#include "support/BlitterMMX.h"

#include <cstdlib>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#define QUILL_BLIT_SSE2 1
#endif

namespace Helper {

namespace {

template <typename T>
T* advance(T* row, int pitch)
{
    using Byte = std::conditional_t<std::is_const_v<T>, const uint8_t, uint8_t>;
    return reinterpret_cast<T*>(reinterpret_cast<Byte*>(row) + pitch);
}

#if QUILL_BLIT_SSE2

// Runs op over each row four pixels at a time, then one pixel at a time for the rest of the
// row; op takes (source pixels, destination pixels) and returns the new destination pixels.
template <typename Op>
void forPixels(const uint32_t* src, uint32_t* dst, int width, int height, int srcPitch, int dstPitch, Op op)
{
    for (int y = 0; y < height; ++y, src = advance(src, srcPitch), dst = advance(dst, dstPitch)) {
        int x = 0;
        for (; x + 4 <= width; x += 4) {
            __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
            __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + x));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), op(s, d));
        }
        for (; x < width; ++x) {
            __m128i s = _mm_cvtsi32_si128(static_cast<int>(src[x]));
            __m128i d = _mm_cvtsi32_si128(static_cast<int>(dst[x]));
            dst[x] = static_cast<uint32_t>(_mm_cvtsi128_si32(op(s, d)));
        }
    }
}

// Each pixel's alpha in all four 16-bit lanes of its half.
inline __m128i spreadAlpha(__m128i words)
{
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(words, 0xFF), 0xFF);
}

// ((d.c * (255 - a) + 255) >> 8) + ((s.c * a) >> 8) on 16-bit lanes; both terms are shifted
// on their own, and their sum never exceeds 255.
inline __m128i blendWords(__m128i s, __m128i d, __m128i a)
{
    const __m128i c255 = _mm_set1_epi16(255);
    __m128i dTerm = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(c255, a)), c255), 8);
    __m128i sTerm = _mm_srli_epi16(_mm_mullo_epi16(s, a), 8);
    return _mm_add_epi16(dTerm, sTerm);
}

inline __m128i blendSource4(__m128i s, __m128i d)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i sLo = _mm_unpacklo_epi8(s, zero);
    __m128i sHi = _mm_unpackhi_epi8(s, zero);
    __m128i lo = blendWords(sLo, _mm_unpacklo_epi8(d, zero), spreadAlpha(sLo));
    __m128i hi = blendWords(sHi, _mm_unpackhi_epi8(d, zero), spreadAlpha(sHi));
    return _mm_packus_epi16(lo, hi);
}

inline __m128i blendConstant4(__m128i s, __m128i d, __m128i a)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i lo = blendWords(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), a);
    __m128i hi = blendWords(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), a);
    return _mm_packus_epi16(lo, hi);
}

// (s.c * a) >> 8 for four pixels, packed back to bytes.
inline __m128i scaleBytes(__m128i sLo, __m128i sHi, __m128i aLo, __m128i aHi)
{
    return _mm_packus_epi16(_mm_srli_epi16(_mm_mullo_epi16(sLo, aLo), 8),
                            _mm_srli_epi16(_mm_mullo_epi16(sHi, aHi), 8));
}

#endif

} // namespace

BlitterMMX::BlitterMMX() : BlitterMMX(accelerationAvailable()) {}

// The settings start as Blitter's: bilinear scaling, alpha from the source, constant 255.
BlitterMMX::BlitterMMX(bool accelerate) : accelerated(accelerate && accelerationAvailable()) {}

bool BlitterMMX::accelerationAvailable()
{
#if QUILL_BLIT_SSE2
    const char* portable = std::getenv("QUILL_PORTABLE_BLIT");
    return !(portable && std::strcmp(portable, "1") == 0);
#else
    return false;
#endif
}

void BlitterMMX::clearColor(uint32_t* pixels, int width, int height, int pitch)
{
#if QUILL_BLIT_SSE2
    if (accelerated) {
        const __m128i keep = _mm_set1_epi32(static_cast<int>(0xFF000000u));
        forPixels(pixels, pixels, width, height, pitch, pitch,
                  [keep](__m128i, __m128i d) { return _mm_and_si128(d, keep); });
        return;
    }
#endif
    Blitter::clearColor(pixels, width, height, pitch);
}

void BlitterMMX::addPixels(const uint32_t* src, uint32_t* dst, int width, int height, int srcPitch,
                           int dstPitch)
{
#if QUILL_BLIT_SSE2
    if (accelerated) {
        forPixels(src, dst, width, height, srcPitch, dstPitch,
                  [](__m128i s, __m128i d) { return _mm_adds_epu8(d, s); });
        return;
    }
#endif
    Blitter::addPixels(src, dst, width, height, srcPitch, dstPitch);
}

void BlitterMMX::blendSourceAlpha(const uint32_t* src, uint32_t* dst, int width, int height, int srcPitch,
                                  int dstPitch)
{
#if QUILL_BLIT_SSE2
    if (accelerated) {
        const __m128i alphaBytes = _mm_set1_epi32(static_cast<int>(0xFF000000u));
        const __m128i ones = _mm_set1_epi8(1);
        forPixels(src, dst, width, height, srcPitch, dstPitch, [alphaBytes, ones](__m128i s, __m128i d) {
            __m128i sourceAlpha = _mm_and_si128(s, alphaBytes);
            // Alpha 0 leaves the destination exactly as it is.
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(sourceAlpha, _mm_setzero_si128())) == 0xFFFF)
                return d;
            // Alpha 255 drops d altogether and gives (s.c * 255) >> 8, which is s.c - 1 but 0 for 0.
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(sourceAlpha, alphaBytes)) == 0xFFFF)
                return _mm_subs_epu8(s, ones);
            return blendSource4(s, d);
        });
        return;
    }
#endif
    Blitter::blendSourceAlpha(src, dst, width, height, srcPitch, dstPitch);
}

void BlitterMMX::addSourceAlpha(const uint32_t* src, uint32_t* dst, int width, int height, int srcPitch,
                                int dstPitch)
{
#if QUILL_BLIT_SSE2
    if (accelerated) {
        forPixels(src, dst, width, height, srcPitch, dstPitch, [](__m128i s, __m128i d) {
            const __m128i zero = _mm_setzero_si128();
            __m128i sLo = _mm_unpacklo_epi8(s, zero);
            __m128i sHi = _mm_unpackhi_epi8(s, zero);
            return _mm_adds_epu8(d, scaleBytes(sLo, sHi, spreadAlpha(sLo), spreadAlpha(sHi)));
        });
        return;
    }
#endif
    Blitter::addSourceAlpha(src, dst, width, height, srcPitch, dstPitch);
}

void BlitterMMX::blendConstant(const uint32_t* src, uint32_t* dst, uint8_t constant, int width, int height,
                               int srcPitch, int dstPitch)
{
#if QUILL_BLIT_SSE2
    if (accelerated) {
        const __m128i a = _mm_set1_epi16(constant);
        forPixels(src, dst, width, height, srcPitch, dstPitch,
                  [a](__m128i s, __m128i d) { return blendConstant4(s, d, a); });
        return;
    }
#endif
    Blitter::blendConstant(src, dst, constant, width, height, srcPitch, dstPitch);
}

void BlitterMMX::addConstant(const uint32_t* src, uint32_t* dst, uint8_t constant, int width, int height,
                             int srcPitch, int dstPitch)
{
#if QUILL_BLIT_SSE2
    if (accelerated) {
        const __m128i a = _mm_set1_epi16(constant);
        forPixels(src, dst, width, height, srcPitch, dstPitch, [a](__m128i s, __m128i d) {
            const __m128i zero = _mm_setzero_si128();
            return _mm_adds_epu8(d, scaleBytes(_mm_unpacklo_epi8(s, zero), _mm_unpackhi_epi8(s, zero), a, a));
        });
        return;
    }
#endif
    Blitter::addConstant(src, dst, constant, width, height, srcPitch, dstPitch);
}

} // namespace Helper
