/*
 * Encodes an Image into a PNG held in memory. writePng checks the size, creates libpng's write
 * structures with a PngError as error target and points the output at writerWrite. Every libpng
 * call that may longjmp happens inside writeRows, whose false return becomes an Exception carrying
 * the saved message. PngWriterGuard releases the libpng structures and the output buffer on every
 * way out of writePng.
 */
#include "support/PngWriter.h"

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "support/Exception.h"
#include "support/PngError.h"

namespace Helper {

namespace {

// libpng leaves errors by longjmp, so the output grows in a malloc'd block owned by this plain
// record and the functions that call into libpng keep no objects with destructors.
struct PngWriterState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    uint8_t* data = nullptr;
    size_t size = 0;
    size_t capacity = 0;
    PngError error;
};

void writerWrite(png_structp png, png_bytep bytes, size_t length)
{
    PngWriterState* state = static_cast<PngWriterState*>(png_get_io_ptr(png));
    // A Blob holds at most INT32_MAX bytes.
    if (length > static_cast<size_t>(INT32_MAX) - state->size)
        png_error(png, "Encoded picture too large for a Blob");
    if (state->size + length > state->capacity) {
        // Capacity starts at 4096 and doubles until the new bytes fit: size 4000 plus 200 needs
        // 4200, so 4096 becomes 8192.
        size_t capacity = state->capacity ? state->capacity : 4096;
        while (capacity < state->size + length)
            capacity *= 2;
        uint8_t* grown = static_cast<uint8_t*>(std::realloc(state->data, capacity));
        if (!grown)
            png_error(png, "Out of memory");
        state->data = grown;
        state->capacity = capacity;
    }
    std::memcpy(state->data + state->size, bytes, length);
    state->size += length;
}

// The output lives in memory, so there is nothing to flush.
void writerFlush(png_structp) {}

bool writeRows(PngWriterState* state, const Image* image, bool withAlpha)
{
    png_structp png = state->png;
    png_infop info = state->info;
    // A longjmp from PngError::fail or png_error lands here with a nonzero value, making the call
    // return false.
    if (setjmp(png_jmpbuf(png)))
        return false;
    const int width = image->getWidth();
    const int height = image->getHeight();
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Rows are handed over as they lie in memory: B, G, R, A.
    png_set_bgr(png);
    if (!withAlpha)
        png_set_filler(png, 0, PNG_FILLER_AFTER);
    const uint8_t* pixels = reinterpret_cast<const uint8_t*>(image->getPixels());
    const int64_t pitch = image->getPitch();
    for (int y = 0; y < height; ++y)
        png_write_row(png, pixels + y * pitch);
    png_write_end(png, info);
    return true;
}

struct PngWriterGuard {
    PngWriterState& state;
    ~PngWriterGuard()
    {
        png_destroy_write_struct(&state.png, &state.info);
        std::free(state.data);
    }
};

} // namespace

Blob writePng(const Image& image, bool withAlpha)
{
    if (image.getWidth() <= 0 || image.getHeight() <= 0)
        throw Exception("Helper::writePng; Image is empty (%dx%d)", image.getWidth(), image.getHeight());
    PngWriterState state;
    // Declared before the structures are created, so every throw below still frees whatever state
    // holds.
    PngWriterGuard guard{state};
    state.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state.error, PngError::fail, PngError::ignore);
    if (state.png)
        state.info = png_create_info_struct(state.png);
    if (!state.png || !state.info)
        throw Exception("Helper::writePng; Could not allocate png structures");
    png_set_write_fn(state.png, &state, writerWrite, writerFlush);
    if (!writeRows(&state, &image, withAlpha))
        throw Exception("Helper::writePng; %s", state.error.message);
    return Blob(state.data, static_cast<int32_t>(state.size));
}

} // namespace Helper
