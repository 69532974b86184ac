/*
 * Keeps the colour the color trigger sets and each frame writes it into one pixel of the shared
 * frame's row 10.
 */
#include "effects/GridEffect.h"

#include "effects/EffectMath.h"
#include "support/Image32.h"

GridEffect::GridEffect(DemoContext& demoContext) : context(&demoContext) {}

void GridEffect::setAttribute(const std::string& name, const std::string& value)
{
    if (COLOR.is(name))
        colour = parseInteger(value);
}

void GridEffect::render(double, double, double progress)
{
    Helper::Image32& frame = *context->frame;
    // Progress 0.5 gives column 255, as 511 * 0.5 truncates.
    frame.getRow(10)[static_cast<int>(511 * progress)] = static_cast<uint32_t>(colour);
}
