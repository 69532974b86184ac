/*
 * Draws one picture at the frame's top-left corner, faded in by the entry's progress, until a stop
 * trigger makes it blend at full strength from then on.
 */
#include "effects/TheEndEffect.h"

#include "support/Archive.h"
#include "support/BlitterMMX.h"
#include "support/Log.h"

TheEndEffect::TheEndEffect(DemoContext& demoContext) : context(&demoContext)
{
    Helper::log("TheEndEffect::TheEndEffect()", "Loading pictures");
    demoContext.archive->loadImage(picture, PICTURES[0]);
}

TheEndEffect::~TheEndEffect() = default;

void TheEndEffect::setAttribute(const std::string& name, const std::string&)
{
    if (STOP.is(name))
        stopped = 1;
}

void TheEndEffect::render(double, double, double progress)
{
    Helper::BlitterMMX& blitter = *context->blitter;
    Helper::Image32& frame = *context->frame;
    // Once set, stopped is never cleared.
    if (stopped) {
        blitter.blit(picture, *picture.getRect(), frame, 0, 0, Helper::BLIT_BLEND);
        return;
    }
    // The shared blitter goes back to per-pixel alpha at once, for every later drawing.
    blitter.setAlpha(false, static_cast<uint8_t>(static_cast<int>(progress * 255)));
    blitter.blit(picture, *picture.getRect(), frame, 0, 0, Helper::BLIT_BLEND);
    blitter.setAlpha(true, 0);
}
