/*
 * The plain C++ row routines work on blocks of 32-bit pixels whose rows lie pitch bytes apart, and
 * kernels() publishes them as one constant BlitterKernels table. Blends split each pixel into two
 * 16-bit lane pairs (bytes 0 and 2, then bytes 1 and 3 shifted down) so that one multiply works on
 * two channels at once. Additive modes clamp each byte by indexing the shared Blitter::saturation
 * table with the sum. Each routine moves between rows with rowAfter, so the pitch may be wider
 * than the row.
 */
#include "support/BlitterPortable.h"

#include <cstring>

#include "support/Blitter.h"

namespace Helper {

namespace {

// Both pixels' red and blue bytes, or green and alpha after a shift by 8, as two 16-bit lanes.
constexpr uint32_t LANES = 0x00FF00FFu;

// ((d.c * (255 - a) + 255) >> 8) + ((s.c * a) >> 8) for two lanes at once. Every lane stays
// below 65536 and the sum of the two terms below 256, so the lanes never carry into each other
// and the saturation can never bite.
inline uint32_t blendLanes(uint32_t s, uint32_t d, uint32_t a)
{
    // Adding LANES puts 255 into each lane before the shift, so a = 0 keeps the destination
    // exactly: for d = 200, (200 * 255 + 255) >> 8 = 200. The mask drops the bits that the shift
    // brings down from the lane above.
    uint32_t dTerm = ((d * (255 - a) + LANES) >> 8) & LANES;
    uint32_t sTerm = ((s * a) >> 8) & LANES;
    return dTerm + sTerm;
}

inline uint32_t blendPixel(uint32_t s, uint32_t d, uint32_t a)
{
    // The low call blends red and blue, and the high call blends green and alpha before moving
    // them back up, so the destination alpha is blended as well.
    return blendLanes(s & LANES, d & LANES, a) | (blendLanes((s >> 8) & LANES, (d >> 8) & LANES, a) << 8);
}

// (s.c * a + d.c * (255 - a)) >> 8 for two lanes: at most 255 * 255 per lane.
inline uint32_t mixLanes(uint32_t s, uint32_t d, uint32_t a) { return ((s * a + d * (255 - a)) >> 8) & LANES; }

// Keyed blend: colour mixed with one shift, alpha byte cleared.
inline uint32_t mixPixel(uint32_t s, uint32_t d, uint32_t a)
{
    // The second call masks with 0xFF rather than LANES, so only green enters it and the alpha
    // lane is zero from the start.
    return mixLanes(s & LANES, d & LANES, a) | ((mixLanes((s >> 8) & 0xFFu, (d >> 8) & 0xFFu, a)) << 8);
}

// min(d.c + ((s.c * a) >> 8), 255) for each byte.
inline uint32_t addScaledPixel(uint32_t s, uint32_t d, uint32_t a, const uint8_t* sat)
{
    // Each of the four bytes is handled, alpha included. The table index is at most 255 + ((255 *
    // 255) >> 8) = 509.
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t sc = (s >> shift) & 0xFFu;
        uint32_t dc = (d >> shift) & 0xFFu;
        result |= static_cast<uint32_t>(sat[dc + ((sc * a) >> 8)]) << shift;
    }
    return result;
}

} // namespace

void BlitterPortable::clearColor(uint32_t* pixels, int width, int height, int pitch)
{
    // Only the colour bytes are zeroed and alpha is kept; a height below 1 simply runs no rows.
    if (width < 1)
        return;
    for (int y = 0; y < height; ++y, pixels = rowAfter(pixels, pitch))
        for (int x = 0; x < width; ++x)
            pixels[x] &= 0xFF000000u;
}

void BlitterPortable::clearAll(uint32_t* pixels, int width, int height, int pitch)
{
    if (width < 1 || height < 1)
        return;
    // A block of whole rows is one run of memory.
    if (pitch == width * 4) {
        // The size is computed in size_t so that width * height bytes cannot overflow an int.
        std::memset(pixels, 0, static_cast<size_t>(width) * 4 * static_cast<size_t>(height));
        return;
    }
    for (int y = 0; y < height; ++y, pixels = rowAfter(pixels, pitch))
        std::memset(pixels, 0, static_cast<size_t>(width) * 4);
}

void BlitterPortable::copyPixels(const uint32_t* src, uint32_t* dst, int width, int height, int srcPitch, int dstPitch)
{
    if (width < 1 || height < 1)
        return;
    // Whole rows on both sides that do not overlap are one run of memory. Overlapping blocks
    // keep the row order (a block moved down copies rows already written, as row by row does).
    size_t bytes = static_cast<size_t>(width) * 4 * static_cast<size_t>(height);
    // The addresses are compared as integers, because comparing pointers into unrelated blocks
    // with < has no defined order.
    auto from = reinterpret_cast<uintptr_t>(src);
    auto to = reinterpret_cast<uintptr_t>(dst);
    if (srcPitch == width * 4 && dstPitch == width * 4 && (from + bytes <= to || to + bytes <= from)) {
        std::memcpy(dst, src, bytes);
        return;
    }
    // memmove: a blit of an image onto itself may overlap within a row.
    for (int y = 0; y < height; ++y, src = rowAfter(src, srcPitch), dst = rowAfter(dst, dstPitch))
        std::memmove(dst, src, static_cast<size_t>(width) * 4);
}

// Only the low 24 bits are compared with the key, so a source pixel whose colour matches the key
// is skipped whatever its alpha. Any other pixel is copied whole.
void BlitterPortable::copyKeyed(const uint32_t* src, uint32_t* dst, uint32_t key, int width, int height, int srcPitch,
                                int dstPitch)
{
    for (int y = 0; y < height; ++y, src = rowAfter(src, srcPitch), dst = rowAfter(dst, dstPitch))
        for (int x = 0; x < width; ++x)
            if (((src[x] ^ key) & 0x00FFFFFFu) != 0)
                dst[x] = src[x];
}

// The routine works byte by byte over all four channels, alpha included; the table index is at
// most 255 + 255 = 510.
void BlitterPortable::addPixels(const uint32_t* src, uint32_t* dst, int width, int height, int srcPitch, int dstPitch)
{
    const uint8_t* sat = Blitter::saturation.data();
    for (int y = 0; y < height; ++y, src = rowAfter(src, srcPitch), dst = rowAfter(dst, dstPitch)) {
        const uint8_t* s = reinterpret_cast<const uint8_t*>(src);
        uint8_t* d = reinterpret_cast<uint8_t*>(dst);
        for (int i = 0; i < width * 4; ++i)
            d[i] = sat[d[i] + s[i]];
    }
}

// The key is tested against destination bytes, one byte at a time. The key's in-memory bytes line
// up with each pixel's bytes through i & 3, and any destination byte equal to its key byte is left
// unchanged.
void BlitterPortable::addKeyed(const uint32_t* src, uint32_t* dst, uint32_t key, int width, int height, int srcPitch,
                               int dstPitch)
{
    const uint8_t* sat = Blitter::saturation.data();
    uint8_t k[4];
    std::memcpy(k, &key, 4);
    for (int y = 0; y < height; ++y, src = rowAfter(src, srcPitch), dst = rowAfter(dst, dstPitch)) {
        const uint8_t* s = reinterpret_cast<const uint8_t*>(src);
        uint8_t* d = reinterpret_cast<uint8_t*>(dst);
        for (int i = 0; i < width * 4; ++i)
            if (d[i] != k[i & 3])
                d[i] = sat[d[i] + s[i]];
    }
}

// The alpha comes from each source pixel's top byte: 255 gives almost the source, and 0 keeps the
// destination.
void BlitterPortable::blendSourceAlpha(const uint32_t* src, uint32_t* dst, int width, int height, int srcPitch,
                                       int dstPitch)
{
    for (int y = 0; y < height; ++y, src = rowAfter(src, srcPitch), dst = rowAfter(dst, dstPitch))
        for (int x = 0; x < width; ++x)
            dst[x] = blendPixel(src[x], dst[x], src[x] >> 24);
}

// The key is compared with the whole 32-bit pixel, alpha included. Each pixel that is written gets
// a zero alpha byte from mixPixel.
void BlitterPortable::blendSourceAlphaKeyed(const uint32_t* src, uint32_t* dst, uint32_t key, int width, int height,
                                            int srcPitch, int dstPitch)
{
    for (int y = 0; y < height; ++y, src = rowAfter(src, srcPitch), dst = rowAfter(dst, dstPitch))
        for (int x = 0; x < width; ++x)
            if (src[x] != key)
                dst[x] = mixPixel(src[x], dst[x], src[x] >> 24);
}

// Each source byte, alpha included, is scaled by that pixel's own alpha before the saturating add.
void BlitterPortable::addSourceAlpha(const uint32_t* src, uint32_t* dst, int width, int height, int srcPitch,
                                     int dstPitch)
{
    const uint8_t* sat = Blitter::saturation.data();
    for (int y = 0; y < height; ++y, src = rowAfter(src, srcPitch), dst = rowAfter(dst, dstPitch))
        for (int x = 0; x < width; ++x)
            dst[x] = addScaledPixel(src[x], dst[x], src[x] >> 24, sat);
}

// The same constant weights every pixel, so the source's alpha byte takes no part in it.
void BlitterPortable::blendConstant(const uint32_t* src, uint32_t* dst, uint8_t constant, int width, int height,
                                    int srcPitch, int dstPitch)
{
    for (int y = 0; y < height; ++y, src = rowAfter(src, srcPitch), dst = rowAfter(dst, dstPitch))
        for (int x = 0; x < width; ++x)
            dst[x] = blendPixel(src[x], dst[x], constant);
}

void BlitterPortable::blendConstantKeyed(const uint32_t* src, uint32_t* dst, uint8_t constant, uint32_t key, int width,
                                         int height, int srcPitch, int dstPitch)
{
    for (int y = 0; y < height; ++y, src = rowAfter(src, srcPitch), dst = rowAfter(dst, dstPitch))
        for (int x = 0; x < width; ++x)
            if (src[x] != key)
                dst[x] = mixPixel(src[x], dst[x], constant);
}

// Each byte adds (s * constant) >> 8 to the destination, clamped at 255 through the table.
void BlitterPortable::addConstant(const uint32_t* src, uint32_t* dst, uint8_t constant, int width, int height,
                                  int srcPitch, int dstPitch)
{
    const uint8_t* sat = Blitter::saturation.data();
    for (int y = 0; y < height; ++y, src = rowAfter(src, srcPitch), dst = rowAfter(dst, dstPitch))
        for (int x = 0; x < width; ++x)
            dst[x] = addScaledPixel(src[x], dst[x], constant, sat);
}

// The destination is only written, never read. Channel 0 is the lowest byte. For example, byte 128
// with p = 128 and colourTerm = 10 gives 64 + 10 = 74, and sums above 255 clamp to 255. Even 255 *
// 65535 + 65535 fits in 32 bits.
void BlitterPortable::fade(const uint32_t* src, uint32_t* dst, int width, int height, int srcPitch, int dstPitch,
                           const uint16_t p[4], const uint16_t colourTerm[4])
{
    for (int y = 0; y < height; ++y, src = rowAfter(src, srcPitch), dst = rowAfter(dst, dstPitch))
        for (int x = 0; x < width; ++x) {
            uint32_t result = 0;
            for (int channel = 0; channel < 4; ++channel) {
                const uint32_t byte = (src[x] >> (channel * 8)) & 0xFFu;
                const uint32_t d = ((byte * p[channel]) >> 8) + colourTerm[channel];
                result |= (d > 255 ? 255 : d) << (channel * 8);
            }
            dst[x] = result;
        }
}

const BlitterKernels& BlitterPortable::kernels()
{
    // Aggregate initialisation is positional, so these entries must follow the order of
    // BlitterKernels' fields. The static table outlives every caller holding the reference.
    static constexpr BlitterKernels table{BlitCode::PORTABLE,
                                          clearColor,
                                          clearAll,
                                          copyPixels,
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
    return table;
}

} // namespace Helper
