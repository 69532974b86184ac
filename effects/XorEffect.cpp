#include "effects/XorEffect.h"

#include <cstdint>

#include "effects/EffectMath.h"
#include "support/Image32.h"
#include "support/Show.h"

XorEffect::XorEffect(DemoContext& demoContext) : context(&demoContext) {}

XorEffect::~XorEffect() = default;

void XorEffect::render(double time, double, double)
{
    uint32_t a = static_cast<uint32_t>(wrapToInt(time * 100));
    uint32_t b = static_cast<uint32_t>(wrapToInt(time * 50));
    Helper::Image32& frame = *context->frame;
    // The terms are deliberately not masked to bytes: their carries bleed into the
    // neighbouring channels, which is what gives the pattern its colours.
    for (uint32_t y = 0; y < Show::FRAME_HEIGHT; ++y) {
        uint32_t* pixel = frame.getRow(static_cast<int>(y));
        for (uint32_t x = 0; x < Show::FRAME_WIDTH; ++x) {
            uint32_t v = x ^ y;
            uint32_t high = (a + v + x) << 16;
            uint32_t low = b + 2 * x + v;
            pixel[x] = high | (low << 8) | low;
        }
    }
}
