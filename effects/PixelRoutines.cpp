/*
 * Implements the frame's invert and fade routines on 32-bit pixels addressed through each image's
 * byte pitch. Invert is a plain loop here. Fade turns its three packed values into per-channel
 * weights once, then hands them to a kernel from BlitterKernels along with the first source and
 * destination rows and both pitches. That kernel is either the portable one or the one
 * processChoice picks.
 */
#include "effects/PixelRoutines.h"

#include "support/BlitterKernels.h"

namespace {

// Per-channel weights of one fade call: the source multiplier p and the constant colour term
// ((c * q) >> 8), which is the same for every pixel.
struct FadeWeights {
    uint16_t p[4];
    uint16_t colourTerm[4];
};

FadeWeights makeWeights(uint32_t colour, uint32_t amount, uint32_t scale)
{
    FadeWeights w;
    for (int channel = 0; channel < 4; ++channel) {
        uint32_t a = (amount >> (channel * 8)) & 0xFF;
        uint32_t k = (scale >> (channel * 8)) & 0xFF;
        uint32_t c = (colour >> (channel * 8)) & 0xFF;
        // Per channel, amount 255 at scale 255 gives p 0 and q 254, so colour 255 yields a term of
        // 253; amount 0 gives p 254 and a term of 0.
        uint32_t q = (a * k) >> 8;
        w.p[channel] = static_cast<uint16_t>(((255 - a) * k) >> 8);
        w.colourTerm[channel] = static_cast<uint16_t>((c * q) >> 8);
    }
    return w;
}

inline const uint32_t* sourceRow(const Helper::Image& src, const Point& at, int row)
{
    const auto* base = reinterpret_cast<const uint8_t*>(src.getPixels());
    // Row offsets are taken in bytes through the pitch and intptr_t before stepping in whole
    // pixels to the column.
    return reinterpret_cast<const uint32_t*>(base + static_cast<intptr_t>(at.y + row) * src.getPitch()) + at.x;
}

inline uint32_t* destinationRow(Helper::Image& dst, const Helper::Rect& rect, int row)
{
    auto* base = reinterpret_cast<uint8_t*>(dst.getPixels());
    return reinterpret_cast<uint32_t*>(base + static_cast<intptr_t>(rect.y + row) * dst.getPitch()) + rect.x;
}

} // namespace

void PixelRoutines::invert(Helper::Image& dst, const Helper::Rect& dstRect, const Helper::Image& src,
                           const Point& srcPoint)
{
    for (int row = 0; row < dstRect.height; ++row) {
        const uint32_t* s = sourceRow(src, srcPoint, row);
        uint32_t* d = destinationRow(dst, dstRect, row);
        for (int x = 0; x < dstRect.width; ++x)
            d[x] = s[x] ^ 0xFFFFFFFFu;
    }
}

void PixelRoutines::fadePortable(Helper::Image& dst, const Helper::Rect& dstRect, const Helper::Image& src,
                                 const Point& srcPoint, uint32_t colour, uint32_t amount, uint32_t scale)
{
    fadeWith(Helper::BlitCode::PORTABLE, dst, dstRect, src, srcPoint, colour, amount, scale);
}

void PixelRoutines::fade(Helper::Image& dst, const Helper::Rect& dstRect, const Helper::Image& src,
                         const Point& srcPoint, uint32_t colour, uint32_t amount, uint32_t scale)
{
    // Same weights as fadePortable; only the kernel differs.
    fadeWith(Helper::BlitterKernels::processChoice(), dst, dstRect, src, srcPoint, colour, amount, scale);
}

void PixelRoutines::fadeWith(Helper::BlitCode code, Helper::Image& dst, const Helper::Rect& dstRect,
                             const Helper::Image& src, const Point& srcPoint, uint32_t colour, uint32_t amount,
                             uint32_t scale)
{
    const FadeWeights w = makeWeights(colour, amount, scale);
    Helper::BlitterKernels::forCode(code).fade(sourceRow(src, srcPoint, 0), destinationRow(dst, dstRect, 0),
                                               dstRect.width, dstRect.height, src.getPitch(), dst.getPitch(), w.p,
                                               w.colourTerm);
}
