#include "effects/VuMeterEffect.h"

#include <algorithm>

#include "effects/EffectMath.h"
#include "effects/Random.h"
#include "support/Archive.h"
#include "support/BlitterMMX.h"
#include "support/Log.h"

VuMeterEffect::VuMeterEffect(DemoContext& demoContext) : context(&demoContext)
{
    Helper::log("VuMeterEffect::VuMeterEffect()", "loading pictures");
    context->archive->loadImage(bars, PICTURES[0]);
}

VuMeterEffect::~VuMeterEffect() { Helper::log("VuMeterEffect::~VuMeterEffect()", "released"); }

void VuMeterEffect::setAttribute(const std::string& name, const std::string&)
{
    if (!SET_VU.is(name))
        return;
    // Right first, then left; single precision, so each level is one of 0.80f .. 0.99f.
    rightLevel = static_cast<float>(nextRandom() % 20) * 0.01f + 0.8f;
    leftLevel = static_cast<float>(nextRandom() % 20) * 0.01f + 0.8f;
    lastDecay = -1.0f;
}

Helper::Rect VuMeterEffect::getClipRect() const
{
    Helper::Rect clip = *bars.getRect();
    clip.width = truncateToInt(static_cast<double>(rightLevel + leftLevel) * 256.0);
    clip.x = truncateToInt(256.0 - static_cast<double>(leftLevel) * 256.0);
    // The clip is not intersected with the frame by the blit: a picture taller than the frame
    // is cut at the frame's bottom.
    clip.height = std::min(clip.height, context->frame->getHeight());
    return clip;
}

void VuMeterEffect::render(double time, double, double)
{
    if (lastDecay == -1.0f)
        lastDecay = static_cast<float>(time);
    double elapsed = time - static_cast<double>(lastDecay);
    if (elapsed > 0.004) {
        rightLevel = static_cast<float>(rightLevel - elapsed);
        leftLevel = static_cast<float>(leftLevel - elapsed);
        if (rightLevel < 0.0f)
            rightLevel = 0.0f;
        if (leftLevel < 0.0f)
            leftLevel = 0.0f;
        lastDecay = static_cast<float>(time);
    }
    context->blitter->blitClipped(bars, *bars.getRect(), *context->frame, getClipRect(), 0, 0, Helper::BLIT_BLEND);
}
