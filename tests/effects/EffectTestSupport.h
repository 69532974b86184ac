#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "effects/OffscreenStage.h"
#include "support/ArchiveDirectory.h"
#include "support/BlitterMMX.h"
#include "support/Image32.h"
#include "tests/common/ScratchArchive.h"
#include "timeline/DemoContext.h"

// What an effect needs around it in a test: the offscreen stage the program's effects are built
// on (512 x 256 frame, the shared blitter as start-up sets it, the pixel routines) over a
// directory archive in a fresh temporary directory that the test fills with the pictures it
// wants.
class EffectTestBed {
public:
    EffectTestBed();
    EffectTestBed(const EffectTestBed&) = delete;
    EffectTestBed& operator=(const EffectTestBed&) = delete;

    // Store a picture in the archive, encoded as the name's format asks.
    void addPng(const std::string& name, const Helper::Image& image) { scratch.addPng(name, image); }
    void addTga(const std::string& name, const Helper::Image& image) { scratch.addTga(name, image); }
    // JPEG at the highest quality; the decoded pixels are close to, not equal to, the image.
    void addJpeg(const std::string& name, const Helper::Image& image) { scratch.addJpeg(name, image); }

    // Stores a picture whose pixels come from colourAt(x, y), as TGA or PNG after the name.
    void addPicture(const std::string& name, int width, int height, const std::function<uint32_t(int, int)>& colourAt);

    // Decodes a stored picture the way the effects do, to learn what a lossy file holds.
    void load(Helper::Image32& image, const std::string& name);

    uint32_t& pixel(int x, int y) { return frame.getRow(y)[x]; }
    void fillFrame(uint32_t colour);
    // The frame's pixels, row after row.
    std::vector<uint32_t> frameCopy() const;

    const std::string& directory() const { return scratch.directory(); }

    ScratchArchive scratch;
    Helper::ArchiveDirectory* archive;
    OffscreenStage stage;
    Helper::Image32& frame;
    Helper::BlitterMMX& blitter;
    PixelRoutines& pixelRoutines;
    DemoContext& context;
};

uint32_t pixelOf(const Helper::Image& image, int x, int y);
// Number of pixels that differ between two frame copies.
int countChanged(const std::vector<uint32_t>& before, const std::vector<uint32_t>& after);

// Fills image (resized to width x height) with colour(x, y).
template <typename F>
void paint(Helper::Image32& image, int width, int height, F colour)
{
    image.resize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.getRow(y)[x] = colour(x, y);
}

// The blend of the shared blitter with source alpha, byte by byte:
// min(((d * (255 - a) + 255) >> 8) + ((s * a) >> 8), 255).
uint32_t blendOver(uint32_t source, uint32_t destination);
// Saturating byte-wise add.
uint32_t addBytes(uint32_t source, uint32_t destination);
// Rounds to single precision, as a float field stores a value.
inline double toFloat(double value) { return static_cast<double>(static_cast<float>(value)); }
