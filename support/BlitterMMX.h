#pragma once

#include "support/Blitter.h"
#include "support/BlitterKernels.h"

namespace Helper {

// The blitter the program creates. On this platform it holds no MMX code: it chooses, once, when
// it is made, the table of vector row routines (AVX2 where the processor has it, SSE2 otherwise)
// that Blitter then runs every blit through, with the same bytes as the portable ones
// (BlitterKernels::fromEnvironment: QUILL_PORTABLE_BLIT=1 or QUILL_BLIT=portable|sse2|avx2).
class BlitterMMX : public Blitter {
public:
    // Scale mode bilinear, alpha taken from the source pixels, constant alpha 255.
    BlitterMMX();
    // accelerated false runs the portable routines whatever the environment says.
    explicit BlitterMMX(bool accelerated);
    // Exactly this instruction set, where the processor has it; the portable routines otherwise.
    explicit BlitterMMX(BlitCode code);

    // False when the environment asks for the portable routines or the processor offers no
    // vector routines.
    static bool accelerationAvailable();
};

} // namespace Helper
