#include "effects/BackgroundEffect.h"

#include <algorithm>
#include <cstring>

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
    // One row is filled, the others are copies of it.
    const uint32_t* first = frame.getRow(0);
    std::fill_n(frame.getRow(0), frame.getWidth(), colour);
    for (int y = 1; y < frame.getHeight(); ++y)
        std::memcpy(frame.getRow(y), first, static_cast<size_t>(frame.getWidth()) * 4);
}
