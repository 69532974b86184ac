#include "support/BlitterMMX.h"

namespace Helper {

BlitterMMX::BlitterMMX() : BlitterMMX(BlitterKernels::fromEnvironment()) {}

// The settings start as Blitter's: bilinear scaling, alpha from the source, constant 255.
BlitterMMX::BlitterMMX(bool accelerate)
    : BlitterMMX(accelerate ? BlitterKernels::fromEnvironment() : BlitCode::PORTABLE)
{}

BlitterMMX::BlitterMMX(BlitCode code) : Blitter(BlitterKernels::forCode(code)) {}

bool BlitterMMX::accelerationAvailable() { return BlitterKernels::fromEnvironment() != BlitCode::PORTABLE; }

} // namespace Helper
