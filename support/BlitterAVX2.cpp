// Built with -mavx2 (support/CMakeLists.txt); nothing here runs before the processor check.
#include "support/BlitterAVX2.h"

#if defined(__AVX2__)
#include <immintrin.h>

#include "support/BlitterLanes.h"

namespace Helper {

namespace {

// The register operations that Lanes and Kernels are written over. R is a 256-bit register holding
// N = 8 pixels, and each member wraps one AVX2 intrinsic.
struct Avx2 {
    using R = __m256i;
    static constexpr int N = 8;

    // Unaligned load and store let rows start at any address and pitch.
    static R load(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    static void store(uint32_t* p, R v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
    static R zero() { return _mm256_setzero_si256(); }
    static R set32(uint32_t v) { return _mm256_set1_epi32(static_cast<int>(v)); }
    // Fills every 16-bit lane, so the value reaches both the rb and the ga lane of each pixel.
    static R set16(uint16_t v) { return _mm256_set1_epi16(static_cast<short>(v)); }
    static R and_(R a, R b) { return _mm256_and_si256(a, b); }
    static R andnot(R mask, R b) { return _mm256_andnot_si256(mask, b); }
    static R or_(R a, R b) { return _mm256_or_si256(a, b); }
    static R xor_(R a, R b) { return _mm256_xor_si256(a, b); }
    static R add16(R a, R b) { return _mm256_add_epi16(a, b); }
    static R mullo16(R a, R b) { return _mm256_mullo_epi16(a, b); }
    // An unsigned high multiply, which scale uses for blue and red.
    static R mulhi16(R a, R b) { return _mm256_mulhi_epu16(a, b); }
    static R add8(R a, R b) { return _mm256_add_epi8(a, b); }
    static R sub8(R a, R b) { return _mm256_sub_epi8(a, b); }
    static R srli16(R a, int n) { return _mm256_srli_epi16(a, n); }
    static R slli16(R a, int n) { return _mm256_slli_epi16(a, n); }
    // An unsigned minimum, which clamps fade's lanes to 255.
    static R min16(R a, R b) { return _mm256_min_epu16(a, b); }
    static R adds8(R a, R b) { return _mm256_adds_epu8(a, b); }
    static R cmpeq32(R a, R b) { return _mm256_cmpeq_epi32(a, b); }
    static R cmpeq8(R a, R b) { return _mm256_cmpeq_epi8(a, b); }
    // The intrinsic takes the otherwise value first. It picks each byte by its top mask bit, and a
    // cmpeq32 mask sets all four bytes of a pixel, so whole pixels are chosen.
    static R select(R mask, R ifSet, R otherwise) { return _mm256_blendv_epi8(otherwise, ifSet, mask); }
    // testz of a with itself returns 1 exactly when a has no set bit, which lets forPixels skip
    // fully transparent runs.
    static bool allZero(R a) { return _mm256_testz_si256(a, a) != 0; }
    static R alpha16(R s)
    {
        // Byte 3 of each pixel into bytes 0 and 2, zeros above them.
        const R spread = _mm256_setr_epi8(3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1, 3, -1, 3, -1, 7,
                                          -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1);
        // The shuffle works within each 128-bit half, so indices 3, 7, 11 and 15 address that
        // half's own four pixels, and a -1 index gives zero. For example, pixel 0x80112233 gives
        // the lanes 0x0080 and 0x0080.
        return _mm256_shuffle_epi8(s, spread);
    }
};

// Constant-initialised: no AVX2 instruction may run before the processor check.
constexpr BlitterKernels table = Kernels<Avx2>::table(BlitCode::AVX2);

} // namespace

// Returns the constant table; call it only after supported(BlitCode::AVX2) is true.
const BlitterKernels* BlitterAVX2::kernels() { return &table; }

} // namespace Helper

#else

namespace Helper {

// Returning nullptr makes supported(AVX2) false, so forCode falls back to the portable routines.
const BlitterKernels* BlitterAVX2::kernels() { return nullptr; }

} // namespace Helper

#endif
