#pragma once

// The effects' vector loops written once over a lane type V of N signed 32-bit lanes
// (EffectRowsSSE2.cpp and EffectRowsAVX2.cpp each instantiate them with their own V). Included
// only by those two files: everything is in an unnamed namespace so that the AVX2 build of a
// function can never be picked by the linker for a caller without AVX2.
//
// V provides: set1, ramp(start, step) (lane k = start + k * step, wrapping), load (32-bit),
// load16 (N signed 16-bit values widened), store16 (the low 16 bits of each lane), add, sub,
// srai, srli, slli, and_, or_, clamp(v, last) into [0, last], setd and scale(sums, strength) =
// trunc(strength * sum) in double precision, and gather(out, base, index): out[k] =
// base[index[k]] for N indices inside base.

#include <cstdint>

#include "effects/EffectRows.h"

namespace {

template <typename V>
struct EffectKernels {
    using I = typename V::I;
    static constexpr int N = V::N;
    static constexpr int WIDTH = EffectRows::WIDTH;

    static void wobble(const EffectRows::WobbleRow& r)
    {
        const I mask = V::set1(WIDTH - 1);
        const I rowWave = V::set1(r.rowWave);
        const I rowOffset = V::set1(r.rowOffset);
        const I lastRow = V::set1(r.lastRow);
        const I offset = V::set1(EffectRows::SHIFT_OFFSET);
        const auto strength = V::setd(r.strength);
        const I step = V::set1(N);
        I j = V::ramp(0, 1);
        for (int x = 0; x < WIDTH; x += N) {
            // The shift table's entries worked out from the sums: the same products, the same
            // truncation as the table was made with.
            const I shiftX = V::scale(V::sub(V::add(V::load(r.diagonal + x), V::load(r.column + x)), offset), strength);
            const I shiftY = V::scale(V::sub(V::add(V::load(r.antiDiagonal + x), rowWave), offset), strength);
            const I column = V::and_(V::add(shiftX, j), mask);
            const I row = V::clamp(V::add(shiftY, rowOffset), lastRow);
            V::gather(r.out + x, r.source, V::add(V::slli(row, 9), column));
            j = V::add(j, step);
        }
    }

    static void rotozoom(uint32_t u, uint32_t v, uint32_t du, uint32_t dv, const uint32_t* texels, uint32_t* out,
                         int width)
    {
        I us = V::ramp(u, du);
        I vs = V::ramp(v, dv);
        const I duN = V::set1(static_cast<int32_t>(du * static_cast<uint32_t>(N)));
        const I dvN = V::set1(static_cast<int32_t>(dv * static_cast<uint32_t>(N)));
        const I rowMask = V::set1(63 << 6);
        const I columnMask = V::set1(63);
        int x = 0;
        for (; x + N <= width; x += N) {
            V::gather(out + x, texels, V::or_(V::and_(V::srli(vs, 5), rowMask), V::and_(V::srli(us, 11), columnMask)));
            us = V::add(us, duN);
            vs = V::add(vs, dvN);
        }
        EffectRows::rotozoomPortable(u + du * static_cast<uint32_t>(x), v + dv * static_cast<uint32_t>(x), du, dv,
                                     texels, out + x, width - x);
    }

    static void lookup(const uint32_t* source, const int32_t* entries, uint32_t* out, int count)
    {
        int i = 0;
        for (; i + N <= count; i += N)
            V::gather(out + i, source, V::load(entries + i));
        EffectRows::lookupPortable(source, entries + i, out + i, count - i);
    }

    static void waterStep(const int16_t* now, int16_t* old, const uint32_t* in, uint32_t* out, int32_t first,
                          int32_t count, int32_t cells)
    {
        const I last = V::set1(cells - 1);
        const I step = V::set1(N);
        I j = V::ramp(static_cast<uint32_t>(first), 1);
        int32_t k = first;
        for (; k + N <= first + count; k += N) {
            const I sum = V::add(V::add(V::load16(now + k + 1), V::load16(now + k - WIDTH)),
                                 V::add(V::load16(now + k - 1), V::load16(now + k + WIDTH)));
            I e = V::sub(V::srai(sum, 1), V::load16(old + k));
            e = V::sub(e, V::srai(e, 3));
            V::store16(old + k, e);
            V::gather(out + k, in, V::clamp(V::sub(j, e), last));
            j = V::add(j, step);
        }
        EffectRows::waterStepPortable(now, old, in, out, k, first + count - k, cells);
    }

    static void waterRefract(const int16_t* heights, const uint32_t* in, uint32_t* out, int32_t first, int32_t count,
                             int32_t cells)
    {
        const I last = V::set1(cells - 1);
        const I step = V::set1(N);
        I j = V::ramp(static_cast<uint32_t>(first), 1);
        int32_t k = first;
        for (; k + N <= first + count; k += N) {
            V::gather(out + k, in, V::clamp(V::sub(j, V::load16(heights + k)), last));
            j = V::add(j, step);
        }
        EffectRows::waterRefractPortable(heights, in, out, k, first + count - k, cells);
    }

    // lookup: true where the set has a gather; without one the lookup is nothing but reads and
    // the portable loop is as fast.
    static constexpr EffectRows table(Helper::BlitCode code)
    {
        return EffectRows{code,      wobble,      rotozoom, V::GATHER ? lookup : EffectRows::lookupPortable,
                          waterStep, waterRefract};
    }
};

} // namespace
