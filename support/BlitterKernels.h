#pragma once

#include <cstdint>

namespace Helper {

// Instruction sets the blitter's vector routines come in.
enum class BlitCode : int32_t {
    PORTABLE = 0,
    SSE2 = 1,
    AVX2 = 2,
};

// The combining row routines of one instruction set, a complete table: a set fills in the
// portable routine where it has nothing faster (copy and full clear already run at memory
// speed). Each entry gives the same bytes as its portable twin in BlitterPortable (fade is
// PixelRoutines' fade with its per-channel weights worked out). Pixel arguments address the
// first pixel of the block, sizes are in pixels, pitches in bytes; a block below 1 x 1 is left
// untouched.
struct BlitterKernels {
    using Fill = void (*)(uint32_t* pixels, int width, int height, int pitch);
    using Rows = void (*)(const uint32_t* src, uint32_t* dst, int width, int height, int srcPitch, int dstPitch);
    using RowsKeyed = void (*)(const uint32_t* src, uint32_t* dst, uint32_t key, int width, int height, int srcPitch,
                               int dstPitch);
    using RowsAlpha = void (*)(const uint32_t* src, uint32_t* dst, uint8_t alpha, int width, int height, int srcPitch,
                               int dstPitch);
    using RowsAlphaKeyed = void (*)(const uint32_t* src, uint32_t* dst, uint8_t alpha, uint32_t key, int width,
                                    int height, int srcPitch, int dstPitch);
    // Per channel (blue first): the source weight p and the constant colour term.
    using Fade = void (*)(const uint32_t* src, uint32_t* dst, int width, int height, int srcPitch, int dstPitch,
                          const uint16_t p[4], const uint16_t colourTerm[4]);

    BlitCode code;
    Fill clearColor;
    Fill clearAll;
    Rows copyPixels;
    RowsKeyed copyKeyed;
    Rows addPixels;
    RowsKeyed addKeyed;
    Rows blendSourceAlpha;
    RowsKeyed blendSourceAlphaKeyed;
    Rows addSourceAlpha;
    RowsAlpha blendConstant;
    RowsAlphaKeyed blendConstantKeyed;
    RowsAlpha addConstant;
    Fade fade;

    // The routines of code; the portable ones for PORTABLE and for a set this processor lacks.
    static const BlitterKernels& forCode(BlitCode code);
    // True when the processor (and the operating system) can run code.
    static bool supported(BlitCode code);
    // The best supported set, unless the environment asks otherwise: QUILL_PORTABLE_BLIT=1 gives
    // PORTABLE, QUILL_BLIT=portable|sse2|avx2 forces one (a set the processor lacks falls back
    // to the best one it has).
    static BlitCode fromEnvironment();
    // fromEnvironment() as it was at the first call; for the users that keep no state.
    static BlitCode processChoice();
    static const char* name(BlitCode code);
};

} // namespace Helper
