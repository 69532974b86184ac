/*
 * Implements the effect test bed and its pixel helpers. The bed wires a fresh scratch archive into
 * an offscreen stage and exposes the stage's frame, blitter, routines and context. The free
 * functions read pixels, count differences between frame copies, and recompute the blitter's byte
 * blends to give expected values.
 */
#include "tests/effects/EffectTestSupport.h"

#include <algorithm>

// Initialisation follows declaration order. scratch comes first because archive and stage use it,
// and frame, blitter, pixelRoutines and context are references into stage, so stage must exist
// before them.
EffectTestBed::EffectTestBed()
    : archive(&scratch.get()), stage(scratch.get()), frame(stage.getFrame()), blitter(stage.getBlitter()),
      pixelRoutines(stage.getPixelRoutines()), context(stage.getContext())
{}

void EffectTestBed::addPicture(const std::string& name, int width, int height,
                               const std::function<uint32_t(int, int)>& colourAt)
{
    Helper::Image32 picture;
    paint(picture, width, height, colourAt);
    // The length check keeps compare in range, and a name that is exactly ".tga" is stored as PNG.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tga") == 0)
        addTga(name, picture);
    else
        addPng(name, picture);
}

void EffectTestBed::load(Helper::Image32& image, const std::string& name) { archive->loadImage(image, name); }

void EffectTestBed::fillFrame(uint32_t colour)
{
    for (int y = 0; y < frame.getHeight(); ++y)
        std::fill_n(frame.getRow(y), frame.getWidth(), colour);
}

std::vector<uint32_t> EffectTestBed::frameCopy() const
{
    std::vector<uint32_t> copy;
    copy.reserve(static_cast<size_t>(frame.getWidth()) * frame.getHeight());
    for (int y = 0; y < frame.getHeight(); ++y)
        copy.insert(copy.end(), frame.getRow(y), frame.getRow(y) + frame.getWidth());
    return copy;
}

uint32_t pixelOf(const Helper::Image& image, int x, int y) { return image.getRow(y)[x]; }

int countChanged(const std::vector<uint32_t>& before, const std::vector<uint32_t>& after)
{
    int changed = 0;
    // Only the common length is compared, so extra pixels in the longer vector are not counted.
    for (size_t i = 0; i < before.size() && i < after.size(); ++i)
        changed += before[i] != after[i];
    return changed;
}

uint32_t blendOver(uint32_t source, uint32_t destination)
{
    uint32_t a = source >> 24;
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t s = (source >> shift) & 0xFF;
        uint32_t d = (destination >> shift) & 0xFF;
        // Example: s = 0xFF, d = 0x40 and a = 0xFF give ((64 * 0 + 255) >> 8) + ((255 * 255) >> 8)
        // = 0 + 254 = 254, so even an opaque source byte comes out one below 255.
        uint32_t c = ((d * (255 - a) + 255) >> 8) + ((s * a) >> 8);
        result |= (c > 255 ? 255 : c) << shift;
    }
    return result;
}

uint32_t addBytes(uint32_t source, uint32_t destination)
{
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        // Each byte is added on its own and clamped at 255, so a carry never spills into the next
        // channel.
        uint32_t c = ((source >> shift) & 0xFF) + ((destination >> shift) & 0xFF);
        result |= (c > 255 ? 255 : c) << shift;
    }
    return result;
}
