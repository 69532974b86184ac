#include "EffectTestSupport.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "support/Blob.h"
#include "support/ImageCoder_JPG.h"
#include "support/ImageCoder_TGA.h"
#include "support/PngWriter.h"

EffectTestBed::EffectTestBed() : frame(512, 256)
{
    char pattern[] = "/tmp/quill-effects-XXXXXX";
    if (!mkdtemp(pattern))
        throw std::runtime_error("mkdtemp failed");
    root = pattern;
    archive = std::make_unique<Helper::ArchiveDirectory>(root, true);
    blitter.setScaleMode(Helper::SCALE_NEAREST);
    fillFrame(0);
    context.archive = archive.get();
    context.imageTool = &archive->getImageTool();
    context.pixelRoutines = &pixelRoutines;
    context.blitter = &blitter;
    context.frame = &frame;
    context.screen = &frame;
}

EffectTestBed::~EffectTestBed()
{
    archive.reset();
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

void EffectTestBed::addPng(const std::string& name, const Helper::Image& image)
{
    archive->createFile(name, Helper::writePng(image, true));
}

void EffectTestBed::addTga(const std::string& name, const Helper::Image& image)
{
    Helper::Blob blob;
    Helper::EncodeOptions options;
    options.keepAlpha = true;
    Helper::ImageCoder_TGA().encode(blob, image, name, options);
    archive->createFile(name, blob);
}

void EffectTestBed::addJpeg(const std::string& name, const Helper::Image& image)
{
    Helper::Blob blob;
    Helper::EncodeOptions options;
    options.quality = 1.0;
    Helper::ImageCoder_JPG().encode(blob, image, name, options);
    archive->createFile(name, blob);
}

void EffectTestBed::load(Helper::Image32& image, const std::string& name) { archive->loadImage(image, name); }

void EffectTestBed::fillFrame(uint32_t colour)
{
    for (int i = 0; i < 512 * 256; ++i)
        frame.getPixels()[i] = colour;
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
