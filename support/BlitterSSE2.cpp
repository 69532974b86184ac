/*
 * Where SSE2 is compiled in, the Sse2 struct wraps the intrinsics, four pixels to a register, and
 * the Kernels template builds every row routine from these operations into a table at compile
 * time. Without SSE2, kernels() returns nullptr so that the caller falls back to another table.
 */
#include "support/BlitterSSE2.h"

#if defined(__SSE2__)
#include <emmintrin.h>

#include "support/BlitterLanes.h"

namespace Helper {

namespace {

// This is the set of operations that Kernels<Sse2> calls. N is the number of 32-bit pixels in one
// register.
struct Sse2 {
    using R = __m128i;
    static constexpr int N = 4;

    // Unaligned loads and stores mean rows need no 16-byte alignment.
    static R load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static void store(uint32_t* p, R v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
    static R zero() { return _mm_setzero_si128(); }
    static R set32(uint32_t v) { return _mm_set1_epi32(static_cast<int>(v)); }
    static R set16(uint16_t v) { return _mm_set1_epi16(static_cast<short>(v)); }
    static R and_(R a, R b) { return _mm_and_si128(a, b); }
    // ~mask & b
    static R andnot(R mask, R b) { return _mm_andnot_si128(mask, b); }
    static R or_(R a, R b) { return _mm_or_si128(a, b); }
    static R xor_(R a, R b) { return _mm_xor_si128(a, b); }
    static R add16(R a, R b) { return _mm_add_epi16(a, b); }
    static R mullo16(R a, R b) { return _mm_mullo_epi16(a, b); }
    // This keeps the high 16 bits of each unsigned 16-bit product.
    static R mulhi16(R a, R b) { return _mm_mulhi_epu16(a, b); }
    static R add8(R a, R b) { return _mm_add_epi8(a, b); }
    static R sub8(R a, R b) { return _mm_sub_epi8(a, b); }
    static R srli16(R a, int n) { return _mm_srli_epi16(a, n); }
    static R slli16(R a, int n) { return _mm_slli_epi16(a, n); }
    // The lanes compared here never exceed 0x7FFF, so the signed minimum serves.
    static R min16(R a, R b) { return _mm_min_epi16(a, b); }
    // This is an unsigned saturating byte add, so each byte stops at 255.
    static R adds8(R a, R b) { return _mm_adds_epu8(a, b); }
    static R cmpeq32(R a, R b) { return _mm_cmpeq_epi32(a, b); }
    static R cmpeq8(R a, R b) { return _mm_cmpeq_epi8(a, b); }
    static R select(R mask, R ifSet, R otherwise) { return or_(and_(mask, ifSet), andnot(mask, otherwise)); }
    // movemask gathers one bit per byte of the equality test, and 0xFFFF means all sixteen bytes
    // were zero.
    static bool allZero(R a) { return _mm_movemask_epi8(_mm_cmpeq_epi8(a, zero())) == 0xFFFF; }
    // Each pixel's alpha in both of its 16-bit lanes: green and alpha shifted down (a shift
    // the blend makes anyway), alpha copied over green.
    static R alpha16(R s)
    {
        R ga = _mm_srli_epi16(s, 8);
        // Shuffle 0xF5 copies words 1,1,3,3 into each half. Word 1 of a pixel holds alpha after
        // the shift, so both words of every pixel become alpha.
        return _mm_shufflehi_epi16(_mm_shufflelo_epi16(ga, 0xF5), 0xF5);
    }
};

// The table is built at compile time and lives for the whole program.
constexpr BlitterKernels table = Kernels<Sse2>::table(BlitCode::SSE2);

} // namespace

const BlitterKernels* BlitterSSE2::kernels() { return &table; }

} // namespace Helper

#else

namespace Helper {

// A null table tells the caller that this build has no SSE2 routines.
const BlitterKernels* BlitterSSE2::kernels() { return nullptr; }

} // namespace Helper

#endif
