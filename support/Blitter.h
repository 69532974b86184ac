#pragma once

#include <array>
#include <cstdint>

#include "support/BlitterKernels.h"
#include "support/Image.h"
#include "support/Rect.h"

namespace Helper {

// How blit, blitClipped and stretchBlit combine each source pixel s with the destination d.
enum BlitMode : int32_t {
    BLIT_COPY = 0,        // d = s
    BLIT_BLEND = 1,       // alpha blend of s over d
    BLIT_ADD = 2,         // saturating add, all four bytes
    BLIT_ADD_ALPHA = 3,   // saturating add of s scaled by alpha
    BLIT_COPY_KEYED = 4,  // d = s unless the colour of s is black
    BLIT_BLEND_KEYED = 5, // blend unless s is 0x00000000
    BLIT_ADD_KEYED = 6,   // saturating add into the destination bytes that are not 0
    BLIT_NOCLIP = 8,      // flag accepted by blit and stretchBlit; the images' bounds still hold
};

// Scaler used by stretchBlit when the sizes differ.
enum ScaleMode : int32_t {
    SCALE_BILINEAR = 2,
    SCALE_NEAREST = 3,
};

// Image-to-image drawing: the public operations clip once and pick one row routine per call;
// the row routines trust their addresses and sizes and never check bounds.
//
// The combining row routines come from a table of one instruction set (BlitterKernels), held
// from construction: a plain Blitter runs the portable routines, exact to the byte; BlitterMMX
// chooses the vector ones giving the same bytes; it is the kind the program creates.
class Blitter {
public:
    // The process-wide saturation table: entry i is min(i, 255), for sums of two bytes. Its one
    // definition (Blitter.cpp) is a constant expression, so it is never initialised at run time.
    static const std::array<uint8_t, 512> saturation; // NOLINT(bugprone-dynamic-static-initializers)

    // The portable routines.
    Blitter();
    explicit Blitter(const BlitterKernels& table);

    // fromSource true: the alpha modes use each source pixel's alpha; false: the constant alpha.
    void setAlpha(bool fromSource, uint8_t alpha);
    // Only SCALE_BILINEAR and SCALE_NEAREST are stored; any other value is ignored.
    void setScaleMode(int mode);
    bool getFromSource() const { return fromSource != 0; }
    uint8_t getAlpha() const { return alpha; }
    int getScaleMode() const { return scaleMode; }
    // The instruction set of the row routines in use.
    BlitCode getCode() const { return rows->code; }
    bool isAccelerated() const { return rows->code != BlitCode::PORTABLE; }

    // Copies every pixel when both images have the same size; otherwise does nothing.
    void copy(const Image& src, Image& dst);
    // keepAlpha: zero the colour bytes only. The rectangle is cut to the image.
    void clear(Image& image, const Rect& rect, bool keepAlpha);
    // Draws srcRect of src with its top-left corner at (x, y) of dst, clipped to dst.
    void blit(const Image& src, const Rect& srcRect, Image& dst, int x, int y, int mode);
    // As blit, clipped to clipRect of dst; mode must be 0..6 (BLIT_NOCLIP is not accepted here).
    void blitClipped(const Image& src, const Rect& srcRect, Image& dst, const Rect& clipRect, int x, int y, int mode);
    // Draws srcRect of src scaled to dstRect's size at dstRect's position, clipped to dst.
    // Throws Helper::Exception when the scaled copy can not be allocated.
    void stretchBlit(const Image& src, const Rect& srcRect, Image& dst, const Rect& dstRect, int mode);

    // Row routines. Pixel arguments address the first pixel of the block, sizes are in pixels,
    // pitches in bytes. A block narrower or lower than 1 pixel is left untouched.
    static void scaleNearest(const uint32_t* srcPixels, const Rect& srcRect, int srcPitch, uint32_t* dstPixels,
                             const Rect& dstRect, int dstPitch);
    // srcWidth and srcHeight are the whole source image's: the neighbours of a sample may lie
    // outside srcRect but not outside the image.
    static void scaleBilinear(const uint32_t* srcPixels, const Rect& srcRect, int srcPitch, int srcWidth, int srcHeight,
                              uint32_t* dstPixels, const Rect& dstRect, int dstPitch);
    // The combining row routines: the table of the instruction set in use.
    const BlitterKernels& kernels() const { return *rows; }

private:
    // Runs the row routine of mode (0..6, without flags) over a clipped block: s and d its first
    // pixels, w x h pixels, sp and dp the pitches.
    void draw(int mode, const uint32_t* s, uint32_t* d, int w, int h, int sp, int dp);

    const BlitterKernels* rows;
    int32_t scaleMode = SCALE_BILINEAR;
    int32_t fromSource = 1;
    uint8_t alpha = 255;
};

} // namespace Helper
