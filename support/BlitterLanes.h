#pragma once

// The blend, add and fade arithmetic written once over a register type V (BlitterSSE2.cpp and
// BlitterAVX2.cpp each instantiate it with their own V). Included only by those two files:
// everything is in an unnamed namespace so that the AVX2 build of a function can never be
// picked by the linker for a caller without AVX2.
//
// Pixels are worked as 16-bit lanes without unpacking: blue and red under the mask 0x00FF00FF
// ("rb"), green and alpha shifted down by 8 ("ga"). Every product is of two bytes, so a lane
// holds it exactly, and the formulas' separately shifted terms are kept as they are.

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "support/BlitterKernels.h"
#include "support/BlitterPortable.h"

namespace Helper {
namespace {

template <typename T>
T* stepRow(T* row, int pitch)
{
    using Byte = std::conditional_t<std::is_const_v<T>, const uint8_t, uint8_t>;
    return reinterpret_cast<T*>(reinterpret_cast<Byte*>(row) + pitch);
}

// Runs op(source, destination) -> new destination over the block, V::N pixels at a time; the
// rest of a row goes through a small buffer, so the same arithmetic gives every pixel.
// readsDestination false: op ignores its second argument, which is then not loaded.
// skipTransparent: op keeps the destination where the source alpha is 0, so a run of such
// pixels (most of a sprite) is skipped; checked per two registers, which costs little where
// no run is transparent.
template <typename V, typename Op, bool readsDestination = true, bool skipTransparent = false>
inline void forPixels(const uint32_t* src, uint32_t* dst, int width, int height, int srcPitch, int dstPitch, Op op)
{
    if (width < 1)
        return;
    constexpr int N = V::N;
    for (int y = 0; y < height; ++y, src = stepRow(src, srcPitch), dst = stepRow(dst, dstPitch)) {
        int x = 0;
        for (; x + 2 * N <= width; x += 2 * N) {
            typename V::R s0 = V::load(src + x);
            typename V::R s1 = V::load(src + x + N);
            if (skipTransparent && V::allZero(V::and_(V::or_(s0, s1), V::set32(0xFF000000u))))
                continue;
            typename V::R d0 = readsDestination ? V::load(dst + x) : s0;
            typename V::R d1 = readsDestination ? V::load(dst + x + N) : s1;
            V::store(dst + x, op(s0, d0));
            V::store(dst + x + N, op(s1, d1));
        }
        for (; x + N <= width; x += N) {
            typename V::R s0 = V::load(src + x);
            V::store(dst + x, op(s0, readsDestination ? V::load(dst + x) : s0));
        }
        if (x < width) {
            uint32_t s[N] = {};
            uint32_t d[N] = {};
            size_t bytes = static_cast<size_t>(width - x) * 4;
            std::memcpy(s, src + x, bytes);
            std::memcpy(d, dst + x, bytes);
            V::store(d, op(V::load(s), V::load(d)));
            std::memcpy(dst + x, d, bytes);
        }
    }
}

template <typename V>
struct Lanes {
    using R = typename V::R;

    static R rb(R p) { return V::and_(p, V::set32(0x00FF00FFu)); }
    static R ga(R p) { return V::srli16(p, 8); }

    // (p.c * w) >> 8 for every byte of p, w (0..256) in both lanes of each pixel: blue and red
    // by a high multiply of the byte moved up by 8, green and alpha by a low multiply whose
    // high byte is already in place.
    static R scale(R p, R w)
    {
        return V::or_(V::mulhi16(V::slli16(p, 8), w), V::and_(V::mullo16(V::srli16(p, 8), w), V::set32(0xFF00FF00u)));
    }

    // ((d.c * (255 - a) + 255) >> 8) + ((s.c * a) >> 8) per byte, a in both lanes of each pixel
    // and a1 = a + 1. The destination term equals d.c - ((d.c * (a + 1)) >> 8): both terms
    // become byte multiplies of the same kind, and the result d.c - X + Y never leaves 0..255,
    // so byte arithmetic without saturation gives it exactly.
    static R blend(R s, R d, R a, R a1) { return V::add8(V::sub8(d, scale(d, a1)), scale(s, a)); }

    // Keyed blend: (s.c * a + d.c * (255 - a)) >> 8 for blue, green and red, alpha 0; the
    // destination is kept where s is the key.
    static R mixKeyed(R s, R d, R a, R ia, R key)
    {
        R lowTerms = V::srli16(V::add16(V::mullo16(rb(s), a), V::mullo16(rb(d), ia)), 8);
        R green = V::and_(V::add16(V::mullo16(ga(s), a), V::mullo16(ga(d), ia)), V::set32(0x0000FF00u));
        return V::select(V::cmpeq32(s, key), d, V::or_(lowTerms, green));
    }

    static R fade(R s, R pLow, R pHigh, R termLow, R termHigh)
    {
        const R c255 = V::set16(255);
        R low = V::min16(V::add16(V::srli16(V::mullo16(rb(s), pLow), 8), termLow), c255);
        R high = V::min16(V::add16(V::srli16(V::mullo16(ga(s), pHigh), 8), termHigh), c255);
        return V::or_(low, V::slli16(high, 8));
    }
};

// The kernels of one instruction set, as plain functions for the table.
template <typename V>
struct Kernels {
    using R = typename V::R;
    using L = Lanes<V>;

    static R constantAlpha(uint8_t alpha) { return V::set16(alpha); }

    static void clearColor(uint32_t* pixels, int width, int height, int pitch)
    {
        const R keep = V::set32(0xFF000000u);
        forPixels<V>(pixels, pixels, width, height, pitch, pitch, [keep](R, R d) { return V::and_(d, keep); });
    }

    static void copyKeyed(const uint32_t* src, uint32_t* dst, uint32_t key, int width, int height, int srcPitch,
                          int dstPitch)
    {
        const R colour = V::set32(0x00FFFFFFu);
        const R k = V::set32(key);
        forPixels<V>(src, dst, width, height, srcPitch, dstPitch, [colour, k](R s, R d) {
            return V::select(V::cmpeq32(V::and_(V::xor_(s, k), colour), V::zero()), d, s);
        });
    }

    static void addPixels(const uint32_t* src, uint32_t* dst, int width, int height, int srcPitch, int dstPitch)
    {
        forPixels<V>(src, dst, width, height, srcPitch, dstPitch, [](R s, R d) { return V::adds8(d, s); });
    }

    static void addKeyed(const uint32_t* src, uint32_t* dst, uint32_t key, int width, int height, int srcPitch,
                         int dstPitch)
    {
        // Destination bytes equal to the key's byte (unlit, for the key 0) get nothing added.
        const R k = V::set32(key);
        forPixels<V>(src, dst, width, height, srcPitch, dstPitch,
                     [k](R s, R d) { return V::adds8(d, V::andnot(V::cmpeq8(d, k), s)); });
    }

    static void blendSourceAlpha(const uint32_t* src, uint32_t* dst, int width, int height, int srcPitch, int dstPitch)
    {
        // Alpha 0 keeps d exactly.
        auto op = [](R s, R d) {
            R a = V::alpha16(s);
            return L::blend(s, d, a, V::add16(a, V::set16(1)));
        };
        forPixels<V, decltype(op), true, true>(src, dst, width, height, srcPitch, dstPitch, op);
    }

    static void blendSourceAlphaKeyed(const uint32_t* src, uint32_t* dst, uint32_t key, int width, int height,
                                      int srcPitch, int dstPitch)
    {
        const R k = V::set32(key);
        forPixels<V>(src, dst, width, height, srcPitch, dstPitch, [k](R s, R d) {
            R a = V::alpha16(s);
            return L::mixKeyed(s, d, a, V::xor_(a, V::set32(0x00FF00FFu)), k);
        });
    }

    static void addSourceAlpha(const uint32_t* src, uint32_t* dst, int width, int height, int srcPitch, int dstPitch)
    {
        auto op = [](R s, R d) { return V::adds8(d, L::scale(s, V::alpha16(s))); };
        forPixels<V, decltype(op), true, true>(src, dst, width, height, srcPitch, dstPitch, op);
    }

    static void blendConstant(const uint32_t* src, uint32_t* dst, uint8_t alpha, int width, int height, int srcPitch,
                              int dstPitch)
    {
        const R a = V::set16(alpha);
        const R a1 = V::set16(static_cast<uint16_t>(alpha + 1));
        forPixels<V>(src, dst, width, height, srcPitch, dstPitch, [a, a1](R s, R d) { return L::blend(s, d, a, a1); });
    }

    static void blendConstantKeyed(const uint32_t* src, uint32_t* dst, uint8_t alpha, uint32_t key, int width,
                                   int height, int srcPitch, int dstPitch)
    {
        const R a = V::set16(alpha);
        const R ia = V::set16(static_cast<uint16_t>(255 - alpha));
        const R k = V::set32(key);
        forPixels<V>(src, dst, width, height, srcPitch, dstPitch,
                     [a, ia, k](R s, R d) { return L::mixKeyed(s, d, a, ia, k); });
    }

    static void addConstant(const uint32_t* src, uint32_t* dst, uint8_t alpha, int width, int height, int srcPitch,
                            int dstPitch)
    {
        const R a = V::set16(alpha);
        forPixels<V>(src, dst, width, height, srcPitch, dstPitch,
                     [a](R s, R d) { return V::adds8(d, L::scale(s, a)); });
    }

    static void fade(const uint32_t* src, uint32_t* dst, int width, int height, int srcPitch, int dstPitch,
                     const uint16_t p[4], const uint16_t colourTerm[4])
    {
        const R pLow = V::set32(p[0] | static_cast<uint32_t>(p[2]) << 16);
        const R pHigh = V::set32(p[1] | static_cast<uint32_t>(p[3]) << 16);
        const R termLow = V::set32(colourTerm[0] | static_cast<uint32_t>(colourTerm[2]) << 16);
        const R termHigh = V::set32(colourTerm[1] | static_cast<uint32_t>(colourTerm[3]) << 16);
        auto op = [=](R s, R) { return L::fade(s, pLow, pHigh, termLow, termHigh); };
        forPixels<V, decltype(op), false, false>(src, dst, width, height, srcPitch, dstPitch, op);
    }

    static constexpr BlitterKernels table(BlitCode code)
    {
        // Copy and full clear run at memory speed already: the portable ones serve every set.
        return BlitterKernels{code,
                              clearColor,
                              BlitterPortable::clearAll,
                              BlitterPortable::copyPixels,
                              copyKeyed,
                              addPixels,
                              addKeyed,
                              blendSourceAlpha,
                              blendSourceAlphaKeyed,
                              addSourceAlpha,
                              blendConstant,
                              blendConstantKeyed,
                              addConstant,
                              fade};
    }
};

} // namespace
} // namespace Helper
