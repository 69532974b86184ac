#include "EffectTestSupport.h"

#include <algorithm>

EffectTestBed::EffectTestBed()
    : archive(&scratch.get()), stage(scratch.get()), frame(stage.getFrame()), blitter(stage.getBlitter()),
      pixelRoutines(stage.getPixelRoutines()), context(stage.getContext())
{}

void EffectTestBed::load(Helper::Image32& image, const std::string& name) { archive->loadImage(image, name); }

void EffectTestBed::fillFrame(uint32_t colour)
{
    for (int y = 0; y < frame.getHeight(); ++y)
        std::fill_n(frame.getRow(y), frame.getWidth(), colour);
}

uint32_t blendOver(uint32_t source, uint32_t destination)
{
    uint32_t a = source >> 24;
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t s = (source >> shift) & 0xFF;
        uint32_t d = (destination >> shift) & 0xFF;
        uint32_t c = ((d * (255 - a) + 255) >> 8) + ((s * a) >> 8);
        result |= (c > 255 ? 255 : c) << shift;
    }
    return result;
}

uint32_t addBytes(uint32_t source, uint32_t destination)
{
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t c = ((source >> shift) & 0xFF) + ((destination >> shift) & 0xFF);
        result |= (c > 255 ? 255 : c) << shift;
    }
    return result;
}
