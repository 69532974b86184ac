#include "effects/Amiga1Effect.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "effects/EffectMath.h"
#include "support/Archive.h"
#include "support/BlitterMMX.h"
#include "support/Exception.h"
#include "support/Log.h"

namespace {

const char* const PICTURE_FILE = Amiga1Effect::PICTURES[0];
using Show::FRAME_HEIGHT;
using Show::FRAME_WIDTH;
const int WAVE_MASK = Amiga1Effect::WAVE_SIZE - 1;
// Largest magnitude of a sum of two wave values: 44 + 58.
const int SHIFT_RANGE = 102;

} // namespace

std::string Amiga1Effect::pictureSizes()
{
    return "at least " + std::to_string(PICTURE_HEIGHT) + " rows of " + std::to_string(PICTURE_WIDTH) +
           " pixels in all (read as rows of " + std::to_string(PICTURE_WIDTH) + " whatever its width), at most " +
           std::to_string(FRAME_HEIGHT) + " rows";
}

Amiga1Effect::Amiga1Effect(DemoContext& demoContext)
    : context(&demoContext), loops(EffectRows::forCode(demoContext.blitter->getCode()))
{
    Helper::log("Amiga1Effect::Amiga1Effect()", "Loading pictures");
    demoContext.archive->loadImage(picture, PICTURE_FILE);
    // The pixels are always read as 147 rows of 512, whatever the picture's width, and the band
    // is centred by the picture's own height: fewer pixels would be read past their end, and a
    // picture taller than the frame would put the band's top above the frame's first row.
    const int64_t pixelCount = static_cast<int64_t>(picture.getWidth()) * picture.getHeight();
    if (pixelCount < int64_t{PICTURE_WIDTH} * PICTURE_HEIGHT || picture.getHeight() > FRAME_HEIGHT)
        throw Helper::Exception("Amiga1Effect::Amiga1Effect; '%s' is %dx%d: %d rows of %d pixels and at most %d rows "
                                "are required",
                                PICTURE_FILE, picture.getWidth(), picture.getHeight(), PICTURE_HEIGHT, PICTURE_WIDTH,
                                FRAME_HEIGHT);
    // pi / 256, / 512 and / 1024 in single precision: 4, 2 and 1 periods over the table.
    const double stepA = static_cast<float>(3.141592 / 256);
    const double stepB = static_cast<float>(3.141592 / 512);
    const double stepC = static_cast<float>(3.141592 / 1024);
    for (int k = 0; k < WAVE_SIZE; ++k) {
        waveA[k] = static_cast<int32_t>(std::sin(k * stepA) * 40);
        waveB[k] = static_cast<int32_t>(std::cos(k * stepB) * 44);
        waveC[k] = static_cast<int32_t>(std::cos(k * stepC) * 58);
    }
}

Amiga1Effect::~Amiga1Effect() = default;

void Amiga1Effect::setAttribute(const std::string& name, const std::string&)
{
    if (MODE.is(name)) {
        outro = 1;
        outroClock.arm();
    }
}

void Amiga1Effect::render(double time, double, double progress)
{
    const int top = 128 - (picture.getHeight() >> 1);
    // The phases only index the wave tables, so they are kept within one period: the row and
    // column offsets added below can not overflow however long the entry runs.
    const int32_t a = wrapToInt(time * 650) & WAVE_MASK;
    const int32_t b = wrapToInt(time * 350) & WAVE_MASK;
    const int32_t c = wrapToInt(time * 500) & WAVE_MASK;
    outroClock.latch(progress);
    double d = outro == 0 ? 1 - progress * 6 : outroClock.elapsed(progress) * 12;

    Helper::Image32& frame = *context->frame;
    const uint32_t* source = picture.getPixels();
    uint8_t* frameBytes = reinterpret_cast<uint8_t*>(frame.getPixels());
    if (d <= 0) {
        // A picture under 38 rows centres the band so low that its last rows would leave the
        // frame: they are not drawn.
        const int rows = std::min(PICTURE_HEIGHT, FRAME_HEIGHT - top);
        for (int r = 0; r < rows; ++r)
            std::memcpy(frameBytes + (top + r) * frame.getPitch(), source + r * PICTURE_WIDTH, PICTURE_WIDTH * 4);
        return;
    }
    // trunc(d x sum) depends only on the sum of two table values (within -102..102), so it is
    // looked up from a table made once per frame instead of multiplied per pixel; the sums
    // index it with their offset of 102 added.
    int32_t shifted[SHIFT_RANGE * 2 + 1];
    for (int sum = -SHIFT_RANGE; sum <= SHIFT_RANGE; ++sum)
        shifted[sum + SHIFT_RANGE] = static_cast<int32_t>(d * sum);
    // The wave indices depend on i - j, on j and on i + j alone: each wave is read once per
    // frame along those lines, so the pixel loop reads consecutive entries without masking.
    //   diagonal[j - i + 255] = waveA[(c + 4i - 4j) & mask] + 102
    //   column[j]             = waveB[(b + 6j) & mask]
    //   antiDiagonal[i + j]   = waveB[(a + 3i + 3j) & mask] + 102
    constexpr int LINES = FRAME_WIDTH + FRAME_HEIGHT - 1;
    int32_t diagonal[LINES];
    int32_t antiDiagonal[LINES];
    int32_t column[FRAME_WIDTH];
    for (int t = 0; t < LINES; ++t) {
        diagonal[t] = waveA[(c - 4 * (t - (FRAME_HEIGHT - 1))) & WAVE_MASK] + SHIFT_RANGE;
        antiDiagonal[t] = waveB[(a + 3 * t) & WAVE_MASK] + SHIFT_RANGE;
    }
    for (int j = 0; j < FRAME_WIDTH; ++j)
        column[j] = waveB[(b + 6 * j) & WAVE_MASK];
    for (int i = 0; i < FRAME_HEIGHT; ++i) {
        // The band's first and last rows stretch over the frame rows beyond it.
        EffectRows::WobbleRow row{
            diagonal + (FRAME_HEIGHT - 1) - i, column,  antiDiagonal + i,   shifted, d,
            waveC[(b + 3 * i) & WAVE_MASK],    i - top, PICTURE_HEIGHT - 1, source,  frame.getRow(i)};
        loops.wobble(row);
    }
}
