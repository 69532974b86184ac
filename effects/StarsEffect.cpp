/*
 * Runs a grid of star cells, each holding an animation frame number, and adds the matching picture
 * onto the frame. The constructor loads the sixteen pictures and refuses small ones. render ages
 * every cell, lets the mode seed or hold cells, and then draws them, so a value a mode writes is
 * drawn in the same frame.
 */
#include "effects/StarsEffect.h"

#include <algorithm>

#include "effects/EffectMath.h"
#include "effects/Random.h"
#include "support/Archive.h"
#include "support/BlitterMMX.h"
#include "support/Exception.h"
#include "support/Log.h"

std::string StarsEffect::pictureSizes()
{
    // Built from PICTURE_MIN, so the text stays in step with the constructor's check.
    return "each at least " + std::to_string(PICTURE_MIN) + "x" + std::to_string(PICTURE_MIN);
}

StarsEffect::StarsEffect(DemoContext& demoContext) : context(&demoContext)
{
    Helper::log("StarsEffect::StarsEffect()", "loading pictures");
    for (size_t k = 0; k < PICTURES.size(); ++k) {
        const char* name = PICTURES[k];
        context->archive->loadImage(pictures[k], name);
        // Every cell shows the rectangle (14, 14, 36, 36): a picture that does not hold it all is refused.
        if (pictures[k].getWidth() < PICTURE_MIN || pictures[k].getHeight() < PICTURE_MIN)
            throw Helper::Exception("StarsEffect::StarsEffect; '%s' is %dx%d, at least %dx%d required", name,
                                    pictures[k].getWidth(), pictures[k].getHeight(), PICTURE_MIN, PICTURE_MIN);
    }
}

StarsEffect::~StarsEffect() { Helper::log("StarsEffect::~StarsEffect()", "released"); }

void StarsEffect::setAttribute(const std::string& name, const std::string& value)
{
    if (MODE.is(name))
        mode = parseInteger(value);
}

void StarsEffect::render(double time, double, double progress)
{
    // Cells age at most once per 0.05 s. A time below lastTick (a seek back) ages them at once and
    // restarts the count.
    if (time > lastTick + 0.05 || time < lastTick) {
        for (int32_t& cell : cells)
            cell = cell >= 14 ? 15 : cell + 1;
        lastTick = static_cast<float>(time);
    }

    if (mode == 1) {
        for (int round = 0; round < 5; ++round) {
            int32_t value = nextRandom() % 15;
            int32_t cell = nextRandom() % 128;
            cells[cell] = value;
        }
    } else if (mode == 2) {
        // progress is never negative; the guard keeps a bad caller inside the grid.
        int32_t row = std::max(truncateToInt(progress * 16.0), 0);
        if (row < ROWS)
            for (int32_t i = row * COLUMNS; i < ROWS * COLUMNS; ++i)
                cells[i] = 0;
    } else if (mode == 3) {
        int32_t row = std::max(truncateToInt(progress * 16.0), 0);
        if (row < ROWS)
            for (int32_t i = 0; i < COLUMNS; ++i)
                cells[(ROWS - 1 - row) * COLUMNS + i] = 16;
    }

    Helper::Image32& frame = *context->frame;
    const Helper::Rect part{14, 14, CELL, CELL};
    for (int y = 0; y < ROWS; ++y)
        for (int x = 0; x < COLUMNS; ++x) {
            uint32_t value = static_cast<uint32_t>(cells[y * COLUMNS + x]) & 0xFF;
            // There is no picture 16: a cell of 16 (only mode 3 makes one) shows picture 15.
            if (value == 16)
                value = 15;
            // A value of 0 draws nothing, so picture 0 is never shown.
            if (value >= 1 && value <= 15)
                context->blitter->blit(pictures[value], part, frame, CELL * x, CELL * y, Helper::BLIT_ADD);
        }
}
