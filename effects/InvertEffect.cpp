/*
 * Keeps the mode trigger's choice as a flag and, while it is 1, replaces every pixel of the shared
 * frame with its bitwise complement.
 */
#include "effects/InvertEffect.h"

#include "effects/PixelRoutines.h"
#include "support/Image32.h"

InvertEffect::InvertEffect(DemoContext& demoContext) : context(&demoContext) {}

void InvertEffect::setAttribute(const std::string& name, const std::string& value)
{
    if (!MODE.is(name))
        return;
    // "normal" (0) or "invert" (1).
    if (const int choice = MODE.choice(value); choice >= 0)
        inverting = static_cast<uint32_t>(choice);
}

void InvertEffect::render(double, double, double)
{
    if (inverting != 1)
        return;
    Helper::Image32& frame = *context->frame;
    PixelRoutines::invert(frame, *frame.getRect(), frame, Point{0, 0});
}
