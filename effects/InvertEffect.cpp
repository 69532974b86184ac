#include "effects/InvertEffect.h"

#include "effects/PixelRoutines.h"
#include "support/Image32.h"

InvertEffect::InvertEffect(DemoContext& context) : context(&context) {}

void InvertEffect::setAttribute(const std::string& name, const std::string& value)
{
    if (name != "mode")
        return;
    if (value == "normal")
        inverting = 0;
    else if (value == "invert")
        inverting = 1;
}

void InvertEffect::render(double, double, double)
{
    if (inverting != 1)
        return;
    Helper::Image32& frame = *context->frame;
    context->pixelRoutines->invert(frame, *frame.getRect(), frame, Point{0, 0});
}
