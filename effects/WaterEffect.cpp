#include "effects/WaterEffect.h"

#include <utility>

#include "effects/Random.h"
#include "support/BlitterMMX.h"
#include "support/Log.h"

namespace {

// Heights are not bounded by the simulation: a displaced read is clamped into the frame.
inline int32_t clampIndex(int32_t index)
{
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(WaterEffect::CELLS)) [[unlikely]]
        index = index < 0 ? 0 : WaterEffect::CELLS - 1;
    return index;
}

} // namespace

WaterEffect::WaterEffect(DemoContext& demoContext)
    : context(&demoContext), current(new int16_t[CELLS]()), previous(new int16_t[CELLS]())
{
    Helper::log("WaterEffect::WaterEffect()", "height fields of %d cells", CELLS);
    work.resize(512, 256);
}

WaterEffect::~WaterEffect() { Helper::log("WaterEffect::~WaterEffect()", "released"); }

void WaterEffect::setAttribute(const std::string& name, const std::string&)
{
    if (name == "stopdrip")
        stopDrip = 1;
}

void WaterEffect::render(double time, double, double)
{
    Helper::Image32& frame = *context->frame;
    Helper::BlitterMMX& blitter = *context->blitter;
    blitter.stretchBlit(frame, *frame.getRect(), work, *work.getRect(), Helper::BLIT_COPY);

    if (time < lastStep)
        lastStep = 0.0;
    if (time - lastStep > 0.005) {
        step(time);
    } else {
        const uint32_t* in = frame.getPixels();
        uint32_t* out = work.getPixels();
        const int16_t* heights = previous.get();
        for (int32_t i = 0; i < CELLS; ++i)
            out[i] = in[clampIndex(i - heights[i])];
    }

    blitter.stretchBlit(work, *work.getRect(), frame, *frame.getRect(), Helper::BLIT_COPY);
}

void WaterEffect::step(double time)
{
    if (stopDrip == 0) {
        int32_t r1 = nextRandom();
        int32_t r2 = nextRandom();
        int32_t centre = (10 + r1 % 236) * 512 + (10 + r2 % 492);
        static const int32_t diamond[] = {-1024, -513, -512, -511, -2, -1, 0, 1, 2, 511, 512, 513, 1024};
        for (int32_t o : diamond)
            current[centre + o] = 128;
    }

    // The restricted pointers are taken only after the drop: while they live, the two fields are
    // touched through them alone.
    const int16_t* __restrict now = current.get();
    int16_t* __restrict old = previous.get();
    const uint32_t* __restrict in = context->frame->getPixels();
    uint32_t* __restrict out = work.getPixels();
    for (int32_t row = 1; row <= 253; ++row) {
        // 509 cells from column 4 to column 0 of the next row; neighbours wrap through the
        // linear index at the row ends.
        for (int32_t j = row * 512 + 4; j <= row * 512 + 512; ++j) {
            int32_t e = ((now[j + 1] + now[j - 512] + now[j - 1] + now[j + 512]) >> 1) - old[j];
            e -= e >> 3;
            old[j] = static_cast<int16_t>(e);
            out[j] = in[clampIndex(j - e)];
        }
    }
    std::swap(current, previous);
    lastStep = time;
}
