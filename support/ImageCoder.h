#pragma once

#include <cstdint>
#include <string>

#include "support/Blob.h"
#include "support/Image.h"

namespace Helper {

// Options read by the encoders; decoders ignore them.
struct EncodeOptions {
    double quality = 0.75;  // JPEG: fraction 0..1
    bool keepAlpha = false; // TGA: write 32-bit pixels with alpha
    bool alphaOnly = false; // TGA, JPEG: write the alpha channel as a greyscale picture
};

// One picture format: reads a Blob into an Image and writes an Image into a Blob.
class ImageCoder {
public:
    virtual ~ImageCoder() = default;

    // Replaces the Blob's contents by the image in this coder's format. name is not used.
    virtual void encode(Blob& blob, const Image& image, const std::string& name, const EncodeOptions& options) = 0;
    // Resizes image to the picture's size and fills it. toAlpha loads a greyscale picture into
    // the alpha channel (colour white).
    virtual void decode(Image& image, const Blob& blob, bool toAlpha) = 0;
    virtual bool canEncode(const std::string& name) const = 0;
    virtual bool canDecode(const std::string& name) const = 0;

    // True when name ends in extension (given in lower case, compared without case) and either
    // is exactly the extension or has a '.' just before it.
    static bool matchesExtension(const std::string& name, const char* extension);

protected:
    // The largest picture accepted, in pixels: far beyond anything a 512 x 256 show draws, small
    // enough that one costs at most 64 MB. Either side may be long (strips of 147 x 512 pixels
    // are read in one row); the count alone bounds the memory.
    static constexpr int64_t MAX_PIXELS = 4096 * 4096;

    // Throws "<operation>; Picture too large (WxH), at most N pixels" unless a width x height
    // picture holds at most MAX_PIXELS. Called before anything is allocated.
    static void checkPictureSize(const char* operation, int64_t width, int64_t height);
};

} // namespace Helper
