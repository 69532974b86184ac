/*
 * Fills the frame with the colour chosen by the "color" trigger. Black goes through the blitter's
 * clear, and any other colour is written into the first row and then copied into each row below
 * it.
 */
#include "effects/BackgroundEffect.h"

#include <algorithm>
#include <cstring>

#include "support/BlitterMMX.h"
#include "support/Image32.h"

BackgroundEffect::BackgroundEffect(DemoContext& demoContext) : context(&demoContext) {}

void BackgroundEffect::setAttribute(const std::string& name, const std::string& value)
{
    // In the order of COLOR_CHOICES.
    static constexpr uint32_t COLOURS[] = {0xFFFFFF, 0, 0x118844};
    // Any trigger other than "color" is ignored.
    if (!COLOR.is(name))
        return;
    // A negative choice keeps the previous colour. Otherwise the choice indexes COLOURS, so "star"
    // at 2 gives 0x118844.
    if (const int choice = COLOR.choice(value); choice >= 0)
        colour = COLOURS[choice];
}

void BackgroundEffect::render(double, double, double)
{
    Helper::Image32& frame = *context->frame;
    // Zero is also the starting value, so the frame is cleared until a colour is set.
    if (colour == 0) {
        context->blitter->clear(frame, *frame.getRect(), false);
        return;
    }
    // One row is filled, the others are copies of it.
    const uint32_t* first = frame.getRow(0);
    // Row 0 must be filled before the loop, because each memcpy copies from it.
    std::fill_n(frame.getRow(0), frame.getWidth(), colour);
    for (int y = 1; y < frame.getHeight(); ++y)
        std::memcpy(frame.getRow(y), first, static_cast<size_t>(frame.getWidth()) * 4);
}
