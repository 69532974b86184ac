#include "effects/CredzEffect.h"

#include <algorithm>

#include "effects/EffectMath.h"
#include "effects/PixelRoutines.h"
#include "support/Archive.h"
#include "support/BlitterMMX.h"
#include "support/Log.h"

namespace {

// The picture that modes 2 and 3 slide and zoom.
const int LAST_PICTURE = CredzEffect::PICTURE_COUNT - 1;

} // namespace

CredzEffect::CredzEffect(DemoContext& demoContext) : context(&demoContext)
{
    Helper::log("CredzEffect::CredzEffect()", "Loading pictures");
    for (int i = 0; i < PICTURE_COUNT; ++i)
        demoContext.archive->loadImage(pictures[i], PICTURES[i]);
    // Armed from the start, so the first render starts the fade-in.
    clock.arm();
}

CredzEffect::~CredzEffect() = default;

void CredzEffect::setAttribute(const std::string& name, const std::string& value)
{
    if (PICADD.is(name)) {
        // Past the last picture, further "picadd"s keep showing the last one.
        currentPicture = std::min(currentPicture + 1, LAST_PICTURE);
        clock.arm();
    } else if (MODE.is(name)) {
        mode = parseInteger(value);
        clock.arm();
    }
}

uint32_t CredzEffect::fadeLevel(int fadeMode, double elapsed)
{
    // Before the trigger (a seek back past it) the level clamps to 0 like the overshoot to 255.
    uint32_t level = static_cast<uint32_t>(std::clamp(elapsed * 229.5, 0.0, 255.0));
    return fadeMode == 0 ? 255 - level : level;
}

int32_t CredzEffect::slidePosition(double elapsed) { return std::max(truncateToInt(512 - elapsed * 80), 118); }

Helper::Rect CredzEffect::zoomRectangle(double elapsed)
{
    double e = elapsed;
    int32_t n = static_cast<int32_t>(e * 200);
    double m = e * 128;
    return Helper::Rect{static_cast<int32_t>(118 - m - n), static_cast<int32_t>(88 - e * 64),
                        static_cast<int32_t>(276 + e * 256 - n), static_cast<int32_t>(79 + m)};
}

void CredzEffect::render(double time, double, double)
{
    clock.latch(time);
    double elapsed = clock.elapsed(time);
    Helper::Image32& frame = *context->frame;
    const Helper::Image32& last = pictures[LAST_PICTURE];
    if (mode <= 1) {
        uint32_t level = fadeLevel(mode, elapsed);
        uint32_t amount = level | (level << 8) | (level << 16);
        const Helper::Image32& picture = pictures[currentPicture];
        // A picture smaller than the frame replaces only the part of the frame it covers.
        Helper::Rect area{0, 0, std::min(frame.getWidth(), picture.getWidth()),
                          std::min(frame.getHeight(), picture.getHeight())};
        if (area.width > 0 && area.height > 0)
            PixelRoutines::fade(frame, area, picture, Point{0, 0}, 0, amount, 0xFFFFFFFF);
    } else if (mode == 2) {
        context->blitter->blitClipped(last, *last.getRect(), frame, *frame.getRect(), slidePosition(elapsed), 88,
                                      Helper::BLIT_BLEND);
    } else if (mode == 3) {
        context->blitter->stretchBlit(last, *last.getRect(), frame, zoomRectangle(elapsed), Helper::BLIT_BLEND);
    }
}
