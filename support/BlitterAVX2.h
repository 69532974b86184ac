#pragma once

#include "support/BlitterKernels.h"

namespace Helper {

// The row routines in AVX2, eight pixels a step. Its source file is the only one built with
// AVX2 code; call it only after BlitterKernels::supported(BlitCode::AVX2).
class BlitterAVX2 {
public:
    // nullptr where the build has no AVX2 compiler support.
    static const BlitterKernels* kernels();
};

} // namespace Helper
