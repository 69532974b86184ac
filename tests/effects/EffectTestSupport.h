#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "effects/PixelRoutines.h"
#include "support/ArchiveDirectory.h"
#include "support/BlitterMMX.h"
#include "support/Image32.h"
#include "timeline/DemoContext.h"

// What an effect needs around it in a test: a 512 x 256 frame, the shared blitter set up as
// start-up sets it (nearest scaling, source alpha), the pixel routines, and a directory archive
// in a fresh temporary directory that the test fills with the pictures it wants.
class EffectTestBed {
public:
    EffectTestBed();
    ~EffectTestBed();
    EffectTestBed(const EffectTestBed&) = delete;
    EffectTestBed& operator=(const EffectTestBed&) = delete;

    // Store a picture in the archive, encoded as the name's format asks.
    void addPng(const std::string& name, const Helper::Image& image);
    void addTga(const std::string& name, const Helper::Image& image);
    // JPEG at the highest quality; the decoded pixels are close to, not equal to, the image.
    void addJpeg(const std::string& name, const Helper::Image& image);

    // Decodes a stored picture the way the effects do, to learn what a lossy file holds.
    void load(Helper::Image32& image, const std::string& name);

    uint32_t& pixel(int x, int y) { return frame.getPixels()[y * 512 + x]; }
    void fillFrame(uint32_t colour);

    const std::string& directory() const { return root; }

    std::string root;
    Helper::Image32 frame;
    Helper::BlitterMMX blitter;
    PixelRoutines pixelRoutines;
    std::unique_ptr<Helper::ArchiveDirectory> archive;
    DemoContext context;
};

// Fills image (resized to width x height) with colour(x, y).
template <typename F>
void paint(Helper::Image32& image, int width, int height, F colour)
{
    image.resize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.getPixels()[y * width + x] = colour(x, y);
}

// The blend of the shared blitter with source alpha, byte by byte:
// min(((d * (255 - a) + 255) >> 8) + ((s * a) >> 8), 255).
uint32_t blendOver(uint32_t source, uint32_t destination);
// Saturating byte-wise add.
uint32_t addBytes(uint32_t source, uint32_t destination);
// Rounds to single precision, as a float field stores a value.
inline double toFloat(double value) { return static_cast<double>(static_cast<float>(value)); }
