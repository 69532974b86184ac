/*
 * Formats the printf-style message and logs it under the context "FileException".
 */
#include "support/FileException.h"

#include <cstdarg>

namespace Helper {

FileException::FileException(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    setMessage("FileException", format, args);
    va_end(args);
}

} // namespace Helper
