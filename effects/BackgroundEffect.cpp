#include "effects/BackgroundEffect.h"

#include <algorithm>

#include "support/BlitterMMX.h"
#include "support/Image32.h"

BackgroundEffect::BackgroundEffect(DemoContext& context) : context(&context) {}

void BackgroundEffect::setAttribute(const std::string& name, const std::string& value)
{
    if (name != "color")
        return;
    if (value == "white")
        colour = 0xFFFFFF;
    else if (value == "black")
        colour = 0;
    else if (value == "star")
        colour = 0x118844;
}

void BackgroundEffect::render(double, double, double)
{
    Helper::Image32& frame = *context->frame;
    if (colour == 0) {
        context->blitter->clear(frame, *frame.getRect(), false);
        return;
    }
    uint8_t* row = reinterpret_cast<uint8_t*>(frame.getPixels());
    for (int y = 0; y < frame.getHeight(); ++y, row += frame.getPitch()) {
        uint32_t* pixel = reinterpret_cast<uint32_t*>(row);
        std::fill(pixel, pixel + frame.getWidth(), colour);
    }
}
