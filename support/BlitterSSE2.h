#pragma once

#include "support/BlitterKernels.h"

namespace Helper {

// The row routines in SSE2, four pixels a step; every x86-64 processor has them.
class BlitterSSE2 {
public:
    // nullptr where the build has no SSE2 (not x86-64).
    static const BlitterKernels* kernels();
};

} // namespace Helper
