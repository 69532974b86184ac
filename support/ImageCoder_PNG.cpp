#include "support/ImageCoder_PNG.h"

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <vector>

#include "support/Exception.h"
#include "support/PngError.h"

namespace Helper {

namespace {

// Everything libpng's callbacks touch. libpng reports errors by longjmp, so the functions that
// call into libpng keep no objects with destructors: the owners live in ImageCoder_PNG::decode.
struct PngReader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_infop endInfo = nullptr;
    Blob* source = nullptr;
    PngError error;
};

// A chunk longer than the chunk limit is only a warning to libpng, which then allocates it all
// the same: that one ends decoding. Other warnings do not stop a picture that decodes.
void pngWarning(png_structp png, png_const_charp message)
{
    if (std::strstr(message, "chunk data is too large") != nullptr)
        PngError::fail(png, message);
}

void pngRead(png_structp png, png_bytep out, size_t length)
{
    PngReader* reader = static_cast<PngReader*>(png_get_io_ptr(png));
    Blob& source = *reader->source;
    const int64_t size = source.getSize();
    const int64_t position = source.getPosition();
    if (position < 0 || position > size || static_cast<uint64_t>(size - position) < length)
        png_error(png, "Unexpected end of PNG data");
    source.read(out, static_cast<int32_t>(length));
}

struct PngHeader {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    size_t rowBytes = 0;
};

// Reads the header and sets up the transforms that give four bytes A, R, G, B per pixel.
// libpng 1.6 takes one png_read_update_info only, so the final colour type is worked out here:
// palette and grey become RGB, a tRNS chunk adds alpha, RGB gets an opaque filler and RGBA has
// its alpha moved to the front.
bool readPngHeader(PngReader* reader, PngHeader* header)
{
    png_structp png = reader->png;
    png_infop info = reader->info;
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    header->width = png_get_image_width(png, info);
    header->height = png_get_image_height(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    const int colourType = png_get_color_type(png, info);
    const bool hasTrns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;

    if (colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    else if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (hasTrns)
        png_set_tRNS_to_alpha(png);
    if (bitDepth == 16)
        png_set_strip_16(png);
    else if (bitDepth < 8)
        png_set_packing(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    if ((colourType & PNG_COLOR_MASK_ALPHA) || hasTrns)
        png_set_swap_alpha(png);
    else
        png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    header->rowBytes = png_get_rowbytes(png, info);
    return true;
}

bool readPngPixels(PngReader* reader, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(reader->png)))
        return false;
    png_read_image(reader->png, rows);
    png_read_end(reader->png, reader->endInfo);
    return true;
}

// The size in the header, when the Blob starts with a PNG signature and an IHDR chunk, so that a
// picture too large is refused before libpng allocates anything for it.
bool peekPngSize(const Blob& blob, int64_t* width, int64_t* height)
{
    const int64_t start = blob.getPosition();
    if (start < 0 || blob.getSize() - start < 24)
        return false;
    const uint8_t* bytes = blob.getBytes() + start;
    if (png_sig_cmp(bytes, 0, 8) != 0 || std::memcmp(bytes + 12, "IHDR", 4) != 0)
        return false;
    *width = png_get_uint_32(bytes + 16);
    *height = png_get_uint_32(bytes + 20);
    return true;
}

// No chunk before the pixels (text, palettes, profiles) needs more; a larger claimed length is
// refused by libpng before it allocates.
constexpr png_alloc_size_t MAX_CHUNK_BYTES = 8 * 1024 * 1024;

struct PngReaderGuard {
    PngReader& reader;
    ~PngReaderGuard() { png_destroy_read_struct(&reader.png, &reader.info, &reader.endInfo); }
};

} // namespace

bool ImageCoder_PNG::canEncode(const std::string& /*name*/) const { return false; }

bool ImageCoder_PNG::canDecode(const std::string& name) const { return name.empty() || matchesExtension(name, "png"); }

void ImageCoder_PNG::encode(Blob& /*blob*/, const Image& /*image*/, const std::string& /*name*/,
                            const EncodeOptions& /*options*/)
{
    // This coder only reads; canEncode tells callers so.
}

void ImageCoder_PNG::decode(Image& image, const Blob& blob, bool /*toAlpha*/)
{
    // Reading starts at the Blob's position; a handle copy advances instead of the caller's Blob.
    Blob source = blob;
    int64_t declaredWidth = 0;
    int64_t declaredHeight = 0;
    if (peekPngSize(source, &declaredWidth, &declaredHeight))
        checkPictureSize("ImageCoder_PNG::decode", declaredWidth, declaredHeight);
    PngReader reader;
    reader.source = &source;
    PngReaderGuard guard{reader};
    reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader.error, PngError::fail, pngWarning);
    if (reader.png) {
        reader.info = png_create_info_struct(reader.png);
        reader.endInfo = png_create_info_struct(reader.png);
    }
    if (!reader.png || !reader.info || !reader.endInfo)
        throw "Could not allocate png structures...";
    png_set_read_fn(reader.png, &reader, pngRead);
    png_set_user_limits(reader.png, static_cast<png_uint_32>(MAX_PIXELS), static_cast<png_uint_32>(MAX_PIXELS));
    png_set_chunk_malloc_max(reader.png, MAX_CHUNK_BYTES);

    PngHeader header;
    if (!readPngHeader(&reader, &header))
        throw Exception("ImageCoder_PNG::decode; %s", reader.error.message);
    const int64_t width = header.width;
    const int64_t height = header.height;
    checkPictureSize("ImageCoder_PNG::decode", width, height);
    if (header.rowBytes != static_cast<size_t>(width) * 4)
        throw Exception("ImageCoder_PNG::decode; Unexpected row size %zu for width %lld", header.rowBytes,
                        static_cast<long long>(width));
    image.resize(static_cast<int>(width), static_cast<int>(height));

    // libpng fills the image rows with A, R, G, B bytes; each row is then repacked in place.
    uint8_t* pixels = reinterpret_cast<uint8_t*>(image.getPixels());
    const int64_t pitch = image.getPitch();
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int64_t y = 0; y < height; ++y)
        rows[static_cast<size_t>(y)] = pixels + y * pitch;
    if (!readPngPixels(&reader, rows.data()))
        throw Exception("ImageCoder_PNG::decode; %s", reader.error.message);

    for (int64_t y = 0; y < height; ++y) {
        uint8_t* row = rows[static_cast<size_t>(y)];
        uint32_t* out = reinterpret_cast<uint32_t*>(row);
        for (int64_t x = 0; x < width; ++x) {
            const uint8_t* p = row + x * 4;
            out[x] = (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
                     (static_cast<uint32_t>(p[2]) << 8) | p[3];
        }
    }
}

} // namespace Helper
