/*
 * Loads its one picture when built and on each frame blends it onto the shared frame at a position
 * drifting with time.
 */
#include "effects/MeditateEffect.h"

#include <cmath>

#include "support/Archive.h"
#include "support/BlitterMMX.h"
#include "support/Log.h"

MeditateEffect::MeditateEffect(DemoContext& demoContext) : context(&demoContext)
{
    Helper::log("MeditateEffect::MeditateEffect()", "Loading pictures");
    demoContext.archive->loadImage(picture, PICTURES[0]);
}

MeditateEffect::~MeditateEffect() = default;

void MeditateEffect::render(double time, double, double)
{
    // x stays in 153..193 and y in 3..43, each swinging at its own rate.
    int x = static_cast<int>(std::cos(time * 0.74) * 20 + 173);
    int y = static_cast<int>(std::sin(time) * 20 + 23);
    Helper::Image32& frame = *context->frame;
    context->blitter->blitClipped(picture, *picture.getRect(), frame, *frame.getRect(), x, y, Helper::BLIT_BLEND);
}
