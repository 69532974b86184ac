// Built with -mavx2 (effects/CMakeLists.txt); nothing here runs before the processor check.
#include "effects/EffectRows.h"

#if defined(__AVX2__)
#include <immintrin.h>

#include "effects/EffectLanes.h"

namespace {

// The lane type EffectKernels is instantiated with: eight signed 32-bit lanes in one 256-bit
// register.
struct Avx2 {
    using I = __m256i;
    static constexpr int N = 8;
    // Makes table() use the vector lookup instead of the portable one.
    static constexpr bool GATHER = true;

    static I set1(int32_t v) { return _mm256_set1_epi32(v); }
    // mullo keeps only the low 32 bits of each product, so lanes wrap like unsigned arithmetic.
    // Start 100 with step 3 gives 100, 103, …, 121.
    static I ramp(uint32_t start, uint32_t step)
    {
        return _mm256_add_epi32(
            _mm256_set1_epi32(static_cast<int>(start)),
            _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(static_cast<int>(step))));
    }
    static I load(const int32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    // Reads 16 bytes, which are eight int16 values, and sign-extends each into its own lane.
    static I load16(const int16_t* p)
    {
        return _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    }
    // The low 16 bits of each lane, as a static_cast<int16_t> keeps them.
    static void store16(int16_t* p, I v)
    {
        // The byte shuffle works within each 128-bit half. It moves bytes 0, 1, 4, 5, 8, 9, 12 and
        // 13 (the low 16 bits of four lanes) to the front of that half and zeroes the rest.
        // Permute control 0x08 then places 64-bit element 0 followed by element 2 in the low 128
        // bits, giving all eight values in lane order.
        const I low = _mm256_setr_epi8(0, 1, 4, 5, 8, 9, 12, 13, -1, -1, -1, -1, -1, -1, -1, -1, 0, 1, 4, 5, 8, 9, 12,
                                       13, -1, -1, -1, -1, -1, -1, -1, -1);
        const I packed = _mm256_permute4x64_epi64(_mm256_shuffle_epi8(v, low), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(packed));
    }
    static I add(I a, I b) { return _mm256_add_epi32(a, b); }
    static I sub(I a, I b) { return _mm256_sub_epi32(a, b); }
    static I srai(I a, int n) { return _mm256_srai_epi32(a, n); }
    static I srli(I a, int n) { return _mm256_srli_epi32(a, n); }
    static I slli(I a, int n) { return _mm256_slli_epi32(a, n); }
    static I and_(I a, I b) { return _mm256_and_si256(a, b); }
    static I or_(I a, I b) { return _mm256_or_si256(a, b); }
    // Takes the maximum with zero, then the minimum with last, which assumes last is not negative.
    static I clamp(I v, I last) { return _mm256_min_epi32(_mm256_max_epi32(v, _mm256_setzero_si256()), last); }
    static __m256d setd(double v) { return _mm256_set1_pd(v); }
    // A 256-bit double register holds only four values, so the two halves are widened, multiplied
    // and truncated toward zero separately, then joined back in lane order.
    static I scale(I sums, __m256d strength)
    {
        const __m128i low =
            _mm256_cvttpd_epi32(_mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(sums)), strength));
        const __m128i high =
            _mm256_cvttpd_epi32(_mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(sums, 1)), strength));
        return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
    }
    // The scale of 4 turns each signed lane into a byte offset of one uint32_t. Every index must
    // lie inside base.
    static void gather(uint32_t* out, const uint32_t* base, I index)
    {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                            _mm256_i32gather_epi32(reinterpret_cast<const int*>(base), index, 4));
    }
};

// Constant-initialised: no AVX2 instruction may run before the processor check.
constexpr EffectRows table = EffectKernels<Avx2>::table(Helper::BlitCode::AVX2);

} // namespace

// Gives forCode the address of the constant AVX2 table.
const EffectRows* EffectRows::avx2() { return &table; }

#else

// Null makes forCode fall back to the portable table.
const EffectRows* EffectRows::avx2() { return nullptr; }

#endif
