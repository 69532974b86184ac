#include "effects/ThxEffect.h"

#include <algorithm>

#include "effects/PixelRoutines.h"
#include "support/Archive.h"
#include "support/BlitterMMX.h"
#include "support/Log.h"

ThxEffect::ThxEffect(DemoContext& demoContext) : context(&demoContext)
{
    Helper::log("ThxEffect::ThxEffect()", "Loading pictures");
    demoContext.archive->loadImage(card, PICTURES[0]);
    demoContext.archive->loadImage(strip, PICTURES[1]);
}

ThxEffect::~ThxEffect() = default;

void ThxEffect::setAttribute(const std::string& name, const std::string& value)
{
    if (!START.is(name))
        return;
    // "thx" (0) or "listen" (1).
    const int choice = START.choice(value);
    if (choice == 0)
        cardClock.arm();
    else if (choice == 1)
        listenClock.arm();
}

uint32_t ThxEffect::fadeLevel(double elapsed)
{
    double level = elapsed * 0.25 * 255.0;
    // Past the end of the fade, and before its start (a seek back), the card is at full strength.
    if (!(level > -1.0 && level < 256.0))
        return 255;
    return static_cast<uint32_t>(static_cast<int32_t>(level));
}

void ThxEffect::render(double time, double, double)
{
    if (cardClock.isIdle())
        return;
    cardClock.latch(time);
    uint32_t inverse = 255 - fadeLevel(cardClock.elapsed(time));
    uint32_t amount = inverse | (inverse << 8) | (inverse << 16);
    Helper::Image32& frame = *context->frame;
    // A card smaller than the frame replaces only the part of the frame it covers.
    Helper::Rect area{0, 0, std::min(frame.getWidth(), card.getWidth()), std::min(frame.getHeight(), card.getHeight())};
    if (area.width > 0 && area.height > 0)
        PixelRoutines::fade(frame, area, card, Point{0, 0}, 0, amount, 0x00FFFFFF);
    if (!listenClock.isIdle()) {
        int h = strip.getHeight();
        Helper::Rect target{0, frame.getHeight() - h, frame.getWidth(), h};
        context->blitter->stretchBlit(strip, *strip.getRect(), frame, target, Helper::BLIT_COPY);
    }
}
