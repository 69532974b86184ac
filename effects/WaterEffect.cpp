#include "effects/WaterEffect.h"

#include <cstring>
#include <utility>

#include "effects/Random.h"
#include "support/BlitterMMX.h"
#include "support/Log.h"

namespace {

// Cells one step writes per row.
constexpr int32_t STEP_CELLS = 509;

} // namespace

WaterEffect::WaterEffect(DemoContext& demoContext)
    : context(&demoContext), loops(EffectRows::forCode(demoContext.blitter->getCode())), current(new int16_t[CELLS]()),
      previous(new int16_t[CELLS]())
{
    Helper::log("WaterEffect::WaterEffect()", "height fields of %d cells", CELLS);
    work.resize(Show::FRAME_WIDTH, Show::FRAME_HEIGHT);
}

WaterEffect::~WaterEffect() { Helper::log("WaterEffect::~WaterEffect()", "released"); }

void WaterEffect::setAttribute(const std::string& name, const std::string&)
{
    if (STOP_DRIP.is(name))
        stopDrip = 1;
}

void WaterEffect::render(double time, double, double)
{
    Helper::Image32& frame = *context->frame;
    Helper::BlitterMMX& blitter = *context->blitter;
    // The grid is the frame's: a frame of another size is first scaled onto it, and then the
    // cells left alone by a step keep the scaled picture.
    const bool gridSized = frame.getWidth() == Show::FRAME_WIDTH && frame.getHeight() == Show::FRAME_HEIGHT;
    if (!gridSized)
        blitter.stretchBlit(frame, *frame.getRect(), work, *work.getRect(), Helper::BLIT_COPY);
    const uint32_t* in = gridSized ? frame.getPixels() : work.getPixels();

    if (time < lastStep)
        lastStep = 0.0;
    if (time - lastStep > 0.005) {
        step(time, in);
        if (gridSized) {
            // Only the cells a step writes differ from the frame; the rest are its own pixels.
            for (int32_t row = 1; row <= 253; ++row)
                std::memcpy(frame.getRow(row) + 4, work.getRow(row) + 4, STEP_CELLS * 4);
            return;
        }
    } else {
        loops.waterRefract(previous.get(), in, work.getPixels(), 0, CELLS, CELLS);
    }

    blitter.stretchBlit(work, *work.getRect(), frame, *frame.getRect(), Helper::BLIT_COPY);
}

void WaterEffect::step(double time, const uint32_t* in)
{
    if (stopDrip == 0) {
        int32_t r1 = nextRandom();
        int32_t r2 = nextRandom();
        constexpr int32_t W = Show::FRAME_WIDTH;
        int32_t centre = (10 + r1 % 236) * W + (10 + r2 % 492);
        static const int32_t diamond[] = {-2 * W, -W - 1, -W, -W + 1, -2, -1, 0, 1, 2, W - 1, W, W + 1, 2 * W};
        for (int32_t o : diamond)
            current[centre + o] = 128;
    }

    // Each row's 509 cells run from column 4 to column 0 of the next row; neighbours wrap
    // through the linear index at the row ends.
    uint32_t* out = work.getPixels();
    for (int32_t row = 1; row <= 253; ++row)
        loops.waterStep(current.get(), previous.get(), in, out, row * Show::FRAME_WIDTH + 4, STEP_CELLS, CELLS);
    std::swap(current, previous);
    lastStep = time;
}
