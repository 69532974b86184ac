#include "support/ImageCoder_JPG.h"

#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <memory>
#include <vector>

#include "support/Exception.h"

namespace Helper {

namespace {

// libjpeg reports errors through these hooks; they leave by longjmp so that no exception crosses
// the library's frames, and the caller throws. The functions that call into libjpeg keep no
// objects with destructors.
struct JpegError {
    jpeg_error_mgr manager; // first: libjpeg hands back a pointer to it
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Also reached for the first warning (corrupt or missing data), which stops decoding too.
[[noreturn]] void jpegOutputMessage(j_common_ptr cinfo)
{
    JpegError* error = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, error->message);
    std::longjmp(error->jump, 1);
}

void jpegErrorExit(j_common_ptr cinfo) { (*cinfo->err->output_message)(cinfo); }

[[noreturn]] void jpegFail(j_common_ptr cinfo, const char* text)
{
    JpegError* error = reinterpret_cast<JpegError*>(cinfo->err);
    std::snprintf(error->message, sizeof error->message, "%s", text);
    std::longjmp(error->jump, 1);
}

void setupErrorManager(JpegError& error)
{
    jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegErrorExit;
    error.manager.output_message = jpegOutputMessage;
    error.message[0] = '\0';
}

[[noreturn]] void throwJpegError(const JpegError& error)
{
    throw Exception("ImageCoder_JPG::JPEGLIB-INTERNAL; %s", error.message);
}

struct JpegReader {
    jpeg_decompress_struct cinfo;
    JpegError error;
};

// The in-memory source delivers all data at once; when it runs out it inserts an end-of-image
// marker and warns ("Premature end of JPEG file"), which the error hooks turn into an error.
bool readJpegHeader(JpegReader* reader, const uint8_t* data, unsigned long size)
{
    if (setjmp(reader->error.jump))
        return false;
    jpeg_create_decompress(&reader->cinfo);
    jpeg_mem_src(&reader->cinfo, data, size);
    jpeg_read_header(&reader->cinfo, TRUE);
    return true;
}

// Decodes every row into rows first .. first + (height - 1) * pitch, output_components bytes a pixel.
bool readJpegPixels(JpegReader* reader, uint8_t* first, int64_t pitch, J_COLOR_SPACE space, int components)
{
    j_decompress_ptr cinfo = &reader->cinfo;
    if (setjmp(reader->error.jump))
        return false;
    cinfo->out_color_space = space;
    jpeg_start_decompress(cinfo);
    if (cinfo->output_width != cinfo->image_width || cinfo->output_height != cinfo->image_height ||
        cinfo->output_components != components)
        jpegFail(reinterpret_cast<j_common_ptr>(cinfo), "Unexpected output format");
    while (cinfo->output_scanline < cinfo->output_height) {
        JSAMPROW rows[4];
        JDIMENSION count = std::min<JDIMENSION>(4, cinfo->output_height - cinfo->output_scanline);
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = first + (cinfo->output_scanline + i) * pitch;
        if (jpeg_read_scanlines(cinfo, rows, count) == 0)
            jpegFail(reinterpret_cast<j_common_ptr>(cinfo), "No scanlines decoded");
    }
    jpeg_finish_decompress(cinfo);
    return true;
}

struct JpegReaderGuard {
    JpegReader& reader;
    ~JpegReaderGuard() { jpeg_destroy_decompress(&reader.cinfo); }
};

} // namespace

bool ImageCoder_JPG::canEncode(const std::string& name) const { return name.empty() || matchesExtension(name, "jpg"); }

bool ImageCoder_JPG::canDecode(const std::string& name) const { return name.empty() || matchesExtension(name, "jpg"); }

void ImageCoder_JPG::decode(Image& image, const Blob& blob, bool toAlpha)
{
    JpegReader reader{};
    setupErrorManager(reader.error);
    reader.cinfo.err = &reader.error.manager;
    // Destroying a zeroed or half-created object is harmless, so the guard always runs.
    JpegReaderGuard guard{reader};
    if (!readJpegHeader(&reader, blob.getBytes(), static_cast<unsigned long>(blob.getSize())))
        throwJpegError(reader.error);

    if (toAlpha && reader.cinfo.jpeg_color_space != JCS_GRAYSCALE)
        throw Exception("ImageCoder_JPG::decode; Can not load a RGB-image to the alpha channel");
    const int64_t width = reader.cinfo.image_width;
    const int64_t height = reader.cinfo.image_height;
    checkPictureSize("ImageCoder_JPG::decode", width, height);
    image.resize(static_cast<int>(width), static_cast<int>(height));

    if (!toAlpha) {
        // Blue, green, red and an opaque alpha byte straight into the rows; grey fills all three.
        uint8_t* pixels = reinterpret_cast<uint8_t*>(image.getPixels());
        if (!readJpegPixels(&reader, pixels, image.getPitch(), JCS_EXT_BGRA, 4))
            throwJpegError(reader.error);
        return;
    }

    std::vector<uint8_t> grey(static_cast<size_t>(width * height));
    if (!readJpegPixels(&reader, grey.data(), width, JCS_GRAYSCALE, 1))
        throwJpegError(reader.error);
    uint8_t* pixels = reinterpret_cast<uint8_t*>(image.getPixels());
    const int64_t pitch = image.getPitch();
    for (int64_t y = 0; y < height; ++y) {
        uint32_t* out = reinterpret_cast<uint32_t*>(pixels + y * pitch);
        const uint8_t* in = grey.data() + y * width;
        for (int64_t x = 0; x < width; ++x)
            out[x] = (static_cast<uint32_t>(in[x]) << 24) | 0x00FFFFFFu;
    }
}

namespace {

constexpr int JPEG_CHUNK = 16000;

// The compressed stream is collected in a fixed buffer and appended to the Blob whenever it fills.
struct JpegWriter {
    jpeg_compress_struct cinfo;
    JpegError error;
    jpeg_destination_mgr destination;
    Blob* blob;
    JOCTET buffer[JPEG_CHUNK];
};

// Blob::write may throw; the exception must not cross libjpeg, so it is caught here.
bool appendToBlob(Blob& blob, const JOCTET* data, int32_t size) noexcept
{
    try {
        if (static_cast<int64_t>(blob.getPosition()) + size > INT32_MAX)
            return false;
        if (size > 0)
            blob.write(data, size, 1);
        return true;
    } catch (...) {
        return false;
    }
}

JpegWriter* writerOf(j_compress_ptr cinfo) { return reinterpret_cast<JpegWriter*>(cinfo->client_data); }

void jpegInitDestination(j_compress_ptr cinfo)
{
    JpegWriter* writer = writerOf(cinfo);
    writer->destination.next_output_byte = writer->buffer;
    writer->destination.free_in_buffer = JPEG_CHUNK;
}

boolean jpegEmptyOutputBuffer(j_compress_ptr cinfo)
{
    JpegWriter* writer = writerOf(cinfo);
    if (!appendToBlob(*writer->blob, writer->buffer, JPEG_CHUNK))
        jpegFail(reinterpret_cast<j_common_ptr>(cinfo), "Could not grow the output Blob");
    writer->destination.next_output_byte = writer->buffer;
    writer->destination.free_in_buffer = JPEG_CHUNK;
    return TRUE;
}

void jpegTermDestination(j_compress_ptr cinfo)
{
    JpegWriter* writer = writerOf(cinfo);
    const int32_t used = JPEG_CHUNK - static_cast<int32_t>(writer->destination.free_in_buffer);
    if (!appendToBlob(*writer->blob, writer->buffer, used))
        jpegFail(reinterpret_cast<j_common_ptr>(cinfo), "Could not grow the output Blob");
}

// row holds one row of greyscale input when alphaOnly; otherwise rows are read from the image.
bool writeJpeg(JpegWriter* writer, const Image* image, int quality, bool alphaOnly, uint8_t* row)
{
    j_compress_ptr cinfo = &writer->cinfo;
    if (setjmp(writer->error.jump))
        return false;
    jpeg_create_compress(cinfo);
    cinfo->client_data = writer;
    cinfo->dest = &writer->destination;
    cinfo->image_width = static_cast<JDIMENSION>(image->getWidth());
    cinfo->image_height = static_cast<JDIMENSION>(image->getHeight());
    cinfo->input_components = alphaOnly ? 1 : 4;
    cinfo->in_color_space = alphaOnly ? JCS_GRAYSCALE : JCS_EXT_BGRX;
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, quality, TRUE);
    jpeg_start_compress(cinfo, TRUE);
    const uint8_t* pixels = reinterpret_cast<const uint8_t*>(image->getPixels());
    const int64_t pitch = image->getPitch();
    while (cinfo->next_scanline < cinfo->image_height) {
        const uint8_t* src = pixels + cinfo->next_scanline * pitch;
        JSAMPROW line;
        if (alphaOnly) {
            for (JDIMENSION x = 0; x < cinfo->image_width; ++x)
                row[x] = src[x * 4 + 3];
            line = row;
        } else {
            line = const_cast<JSAMPROW>(src);
        }
        jpeg_write_scanlines(cinfo, &line, 1);
    }
    jpeg_finish_compress(cinfo);
    return true;
}

struct JpegWriterGuard {
    JpegWriter& writer;
    ~JpegWriterGuard() { jpeg_destroy_compress(&writer.cinfo); }
};

} // namespace

void ImageCoder_JPG::encode(Blob& blob, const Image& image, const std::string& /*name*/, const EncodeOptions& options)
{
    if (static_cast<int64_t>(image.getWidth()) * image.getHeight() == 0)
        throw Exception("ImageCoder_JPG::encode; Image is empty");
    double scaled = options.quality * 100.0;
    // trunc toward zero, clamped; NaN counts as 0.
    int quality = scaled >= 100.0 ? 100 : scaled >= 0.0 ? static_cast<int>(scaled) : 0;

    blob.resize(0, false);
    blob.setPosition(0);
    std::vector<uint8_t> row(options.alphaOnly ? static_cast<size_t>(image.getWidth()) : 0);
    auto writer = std::make_unique<JpegWriter>();
    setupErrorManager(writer->error);
    writer->cinfo.err = &writer->error.manager;
    writer->destination.init_destination = jpegInitDestination;
    writer->destination.empty_output_buffer = jpegEmptyOutputBuffer;
    writer->destination.term_destination = jpegTermDestination;
    writer->blob = &blob;
    JpegWriterGuard guard{*writer};
    if (!writeJpeg(writer.get(), &image, quality, options.alphaOnly, row.data()))
        throwJpegError(writer->error);
}

} // namespace Helper
