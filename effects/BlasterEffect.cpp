/*
 * Stretch-blends one loaded picture into the frame, with a size and position that placement works
 * out from the entry's progress alone.
 */
#include "effects/BlasterEffect.h"

#include <cmath>

#include "support/Archive.h"
#include "support/BlitterMMX.h"
#include "support/Log.h"

BlasterEffect::BlasterEffect(DemoContext& demoContext) : context(&demoContext)
{
    Helper::log("BlasterEffect::BlasterEffect()", "Loading pictures");
    demoContext.archive->loadImage(picture, PICTURES[0]);
}

BlasterEffect::~BlasterEffect() = default;

Helper::Rect BlasterEffect::placement(double progress, int width, int height)
{
    double p = progress;
    // The scale grows from 0.2 at progress 0 to 1.1 at progress 1 and is rounded to float.
    float scale = static_cast<float>(p * p * 0.9 + 0.2);
    Helper::Rect rect;
    rect.height = static_cast<int32_t>(height * static_cast<double>(scale));
    rect.width = static_cast<int32_t>(width * static_cast<double>(scale));
    // The bottom edge sits at 400 plus a sine offset: about 0 at progress 0, -250 near 0.39, 0
    // near 0.79 and +189 at 1. So a 100-pixel-tall picture ends at y = 400 - 110 + 189 = 479.
    rect.y = static_cast<int32_t>(400.0 - height * static_cast<double>(scale) + std::sin(p * 4.0 - 3.1415) * 250.0);
    // Centres the scaled picture horizontally on x = 256.
    rect.x = static_cast<int32_t>(256.0 - width * static_cast<double>(scale) * 0.5);
    return rect;
}

void BlasterEffect::render(double, double, double progress)
{
    Helper::Rect target = placement(progress, picture.getWidth(), picture.getHeight());
    context->blitter->stretchBlit(picture, *picture.getRect(), *context->frame, target, Helper::BLIT_BLEND);
}
