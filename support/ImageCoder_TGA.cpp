/*
 * Reads and writes uncompressed TGA pictures between a Blob and an Image. decode reads the header
 * fields by offset and lets checkKind refuse unsupported types and depths. It then checks that the
 * pixel bytes fit in the Blob, sizes the Image and fills it row by row through decodeRow, placing
 * the file's first row at the bottom. encode picks 8, 24 or 32 bits from the options, writes a
 * header and writes rows from the bottom of the Image up, so a file it writes decodes the right
 * way up.
 */
#include "support/ImageCoder_TGA.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "support/Exception.h"

namespace Helper {

namespace {

// The 18-byte file header; multi-byte fields are little-endian.
struct __attribute__((packed)) TgaHeader {
    uint8_t idLength;
    uint8_t colourMapType;
    uint8_t imageType;
    uint16_t colourMapFirst;
    uint16_t colourMapLength;
    uint8_t colourMapBits;
    uint16_t originX;
    uint16_t originY;
    uint16_t width;
    uint16_t height;
    uint8_t bitsPerPixel;
    uint8_t descriptor;
};
// The offsetof reads and writes below index raw bytes with this layout, so the packed struct must
// match the 18 bytes on disk exactly; no header is ever read through the struct itself.
static_assert(sizeof(TgaHeader) == 18, "TGA header is 18 bytes on disk");

constexpr uint8_t TGA_TRUECOLOUR = 2;
constexpr uint8_t TGA_GREYSCALE = 3;

// Low byte first: bytes 0x80, 0x02 give 0x0280, that is 640.
uint16_t readLittle16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void writeLittle16(uint8_t* p, uint16_t value)
{
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
}

// Refuses the kinds of file this decoder does not read: compressed, colour-mapped, or a
// colour picture where the alpha channel is loaded.
void checkKind(uint8_t imageType, int bits, bool toAlpha)
{
    // A colour or grey picture must be type 2 or 3, and an 8-bit one only type 3; for the alpha
    // channel only type 3 is read, at any depth the last check allows.
    if (!toAlpha) {
        if (imageType != TGA_TRUECOLOUR && imageType != TGA_GREYSCALE)
            throw Exception(
                "ImageCoder_TGA::decode; Only uncompressed 24-bit or grayscale supported (wrong version, save "
                "as uncompressed)");
        if (bits == 8 && imageType == TGA_TRUECOLOUR)
            throw Exception(
                "ImageCoder_TGA::decode; 8-bit only supported when grayscaled (change to 16- or 24-bit mode)");
    } else if (imageType != TGA_GREYSCALE) {
        throw Exception(
            "ImageCoder_TGA::decode; Not an grayscale TGA when supposed to load to the alpha channel (wrong "
            "version, save as grayscale))");
    }

    // A depth without a pixel rule would leave the picture's pixels unwritten: whatever the
    // memory held would be shown. It is refused as the other unreadable formats are.
    if (bits != 32 && bits != 24 && bits != 16 && bits != 8)
        throw Exception("ImageCoder_TGA::decode; Only uncompressed 24-bit or grayscale supported (wrong version, save "
                        "as uncompressed)");
}

// One row of `width` pixels of `bits` each from `src` into `dst`; the byte after the row.
const uint8_t* decodeRow(uint32_t* dst, const uint8_t* src, int width, int bits, bool toAlpha)
{
    switch (bits) {
    // Four bytes per pixel are copied as they lie, with no reordering.
    case 32: std::memcpy(dst, src, static_cast<size_t>(width) * 4); return src + static_cast<size_t>(width) * 4;
    case 24:
        // Each pixel is three bytes, blue, green, red, packed into one word with alpha set to
        // 0xFF.
        for (int x = 0; x < width; ++x, src += 3)
            dst[x] =
                0xFF000000u | (static_cast<uint32_t>(src[2]) << 16) | (static_cast<uint32_t>(src[1]) << 8) | src[0];
        return src;
    case 16:
        for (int x = 0; x < width; ++x, src += 2) {
            uint32_t v = readLittle16(src);
            // Five bits per channel, blue lowest, each shifted up to eight bits: 0x7FFF gives 248
            // for each of red, green and blue; the top bit is ignored.
            uint32_t b = (v & 0x1F) << 3;
            uint32_t g = ((v >> 5) & 0x1F) << 3;
            uint32_t r = ((v >> 10) & 0x1F) << 3;
            dst[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
        return src;
    case 8:
        // The grey byte becomes the alpha, and the colour is white.
        if (toAlpha) {
            for (int x = 0; x < width; ++x)
                dst[x] = (static_cast<uint32_t>(src[x]) << 24) | 0x00FFFFFFu;
        } else {
            // Multiplying by 0x010101 copies the grey byte into red, green and blue: 0x80 gives
            // 0x808080.
            for (int x = 0; x < width; ++x)
                dst[x] = 0xFF000000u | (static_cast<uint32_t>(src[x]) * 0x010101u);
        }
        return src + width;
    default: return src; // refused by checkKind
    }
}

} // namespace

// An empty name is accepted, so a caller without a name gets this coder.
bool ImageCoder_TGA::canEncode(const std::string& name) const { return name.empty() || matchesExtension(name, "tga"); }

bool ImageCoder_TGA::saysTopFirst(const Blob& blob)
{
    constexpr uint8_t TOP_FIRST = 0x20;
    // A Blob shorter than the header gives false rather than reading past its end.
    return blob.getSize() >= static_cast<int32_t>(sizeof(TgaHeader)) &&
           (blob.getBytes()[offsetof(TgaHeader, descriptor)] & TOP_FIRST) != 0;
}

bool ImageCoder_TGA::canDecode(const std::string& name) const { return name.empty() || matchesExtension(name, "tga"); }

void ImageCoder_TGA::decode(Image& image, const Blob& blob, bool toAlpha)
{
    // Every size is checked against the Blob before anything is read from it.
    const int64_t blobSize = blob.getSize();
    if (blobSize < static_cast<int64_t>(sizeof(TgaHeader)))
        throw Exception("ImageCoder_TGA::decode; File too short for a TGA header (%lld bytes)",
                        static_cast<long long>(blobSize));
    const uint8_t* bytes = blob.getBytes();
    const uint8_t idLength = bytes[offsetof(TgaHeader, idLength)];
    const uint8_t imageType = bytes[offsetof(TgaHeader, imageType)];
    const int width = readLittle16(bytes + offsetof(TgaHeader, width));
    const int height = readLittle16(bytes + offsetof(TgaHeader, height));
    const int bits = bytes[offsetof(TgaHeader, bitsPerPixel)];

    // Checked before the size arithmetic, which relies on bits being 8, 16, 24 or 32.
    checkKind(imageType, bits, toAlpha);
    const int64_t dataStart = static_cast<int64_t>(sizeof(TgaHeader)) + idLength;
    // For example 640x480 at 24 bits needs 921600 bytes after the 18-byte header and idLength
    // bytes of image ID; the product is taken in 64 bits, since 65535x65535x4 does not fit an int.
    const int64_t pixelBytes = static_cast<int64_t>(width) * height * (bits / 8);
    if (dataStart + pixelBytes > blobSize)
        throw Exception("ImageCoder_TGA::decode; Truncated file: %dx%d at %d bits needs %lld bytes, has %lld", width,
                        height, bits, static_cast<long long>(dataStart + pixelBytes), static_cast<long long>(blobSize));
    checkPictureSize("ImageCoder_TGA::decode", width, height);

    // A zero width or height still resizes the Image, then returns before any pixel is read.
    image.resize(width, height);
    if (width == 0 || height == 0)
        return;

    const uint8_t* src = bytes + dataStart;
    uint8_t* pixels = reinterpret_cast<uint8_t*>(image.getPixels());
    const int pitch = image.getPitch();
    // The first row of the file is the bottom row of the image, whatever the descriptor says.
    for (int row = 0; row < height; ++row) {
        // Row 0 of the file lands at y = height - 1; with height 4, file rows 0 to 3 fill y 3, 2,
        // 1, 0.
        uint32_t* dst = reinterpret_cast<uint32_t*>(pixels + static_cast<int64_t>(height - 1 - row) * pitch);
        src = decodeRow(dst, src, width, bits, toAlpha);
    }
}

void ImageCoder_TGA::encode(Blob& blob, const Image& image, const std::string& /*name*/, const EncodeOptions& options)
{
    const int width = image.getWidth();
    const int height = image.getHeight();
    if (static_cast<int64_t>(width) * height == 0)
        throw Exception("ImageCoder_TGA::encode; Image is empty");
    // The header stores 16-bit sizes: a larger picture would be written with a wrong size.
    if (width < 0 || height < 0 || width > 0xFFFF || height > 0xFFFF)
        throw Exception("ImageCoder_TGA::encode; Image too large for TGA (%dx%d)", width, height);
    // alphaOnly wins over keepAlpha: it writes one byte per pixel as a greyscale file.
    const int bits = options.alphaOnly ? 8 : options.keepAlpha ? 32 : 24;
    const int64_t size = static_cast<int64_t>(sizeof(TgaHeader)) + static_cast<int64_t>(width) * height * (bits / 8);
    // 65535x65535 at 32 bits would be about 17 billion bytes, beyond what the Blob's int32_t size
    // holds.
    if (size > INT32_MAX)
        throw Exception("ImageCoder_TGA::encode; Image too large for a Blob (%dx%d)", width, height);

    blob.resize(static_cast<int32_t>(size), false);
    uint8_t* out = blob.getBytes();
    // Fields not set below stay zero: no image ID, no colour map, origin 0,0, and the top-first
    // bit of the descriptor clear.
    std::memset(out, 0, sizeof(TgaHeader));
    out[offsetof(TgaHeader, imageType)] = bits == 8 ? TGA_GREYSCALE : TGA_TRUECOLOUR;
    writeLittle16(out + offsetof(TgaHeader, width), static_cast<uint16_t>(width));
    writeLittle16(out + offsetof(TgaHeader, height), static_cast<uint16_t>(height));
    out[offsetof(TgaHeader, bitsPerPixel)] = static_cast<uint8_t>(bits);
    // The low four bits of the descriptor count alpha bits per pixel: 8 for a 32-bit file, none
    // otherwise.
    out[offsetof(TgaHeader, descriptor)] = bits == 32 ? 8 : 0;
    out += sizeof(TgaHeader);

    const uint8_t* pixels = reinterpret_cast<const uint8_t*>(image.getPixels());
    const int pitch = image.getPitch();
    for (int y = height - 1; y >= 0; --y) {
        const uint8_t* src = pixels + static_cast<int64_t>(y) * pitch;
        switch (bits) {
        case 8:
            for (int x = 0; x < width; ++x)
                *out++ = src[x * 4 + 3];
            break;
        case 24:
            // Each 4-byte pixel loses its fourth byte, so any alpha is dropped.
            for (int x = 0; x < width; ++x, src += 4) {
                *out++ = src[0];
                *out++ = src[1];
                *out++ = src[2];
            }
            break;
        case 32:
            std::memcpy(out, src, static_cast<size_t>(width) * 4);
            out += static_cast<size_t>(width) * 4;
            break;
        }
    }
}

} // namespace Helper
