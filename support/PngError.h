#pragma once

#include <png.h>

namespace Helper {

// libpng's error path for the reader and the writer alike. libpng leaves an error by longjmp
// to the caller's setjmp, so the text is kept here, in a plain record without destructors, for
// the exception thrown once control is back in C++. A PngError is the error pointer handed to
// png_create_read_struct / png_create_write_struct together with the two callbacks.
struct PngError {
    char message[256] = {};

    // The error callback: keeps the text and jumps back to the caller's setjmp.
    [[noreturn]] static void fail(png_structp png, png_const_charp text);
    // The warning callback: warnings (unknown chunks, bad ancillary CRCs) do not stop a picture.
    static void ignore(png_structp png, png_const_charp text);
};

} // namespace Helper
