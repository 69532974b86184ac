/*
 * Builds a DeviceException's message from printf-style arguments and logs it under its own name.
 */
#include "support/DeviceException.h"

#include <cstdarg>

namespace Helper {

DeviceException::DeviceException(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    setMessage("DeviceException", format, args);
    va_end(args);
}

} // namespace Helper
