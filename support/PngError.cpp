/*
 * Supplies libpng's error and warning callbacks; fail copies the text into the PngError registered
 * as error pointer, then longjmps.
 */
#include "support/PngError.h"

#include <cstdio>

namespace Helper {

void PngError::fail(png_structp png, png_const_charp text)
{
    PngError* error = static_cast<PngError*>(png_get_error_ptr(png));
    std::snprintf(error->message, sizeof error->message, "%s", text);
    png_longjmp(png, 1);
}

void PngError::ignore(png_structp /*png*/, png_const_charp /*text*/) {}

} // namespace Helper
