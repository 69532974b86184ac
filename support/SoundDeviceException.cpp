/*
 * Forwards the printf-style format and its arguments to setMessage together with the class name.
 */
#include "support/SoundDeviceException.h"

#include <cstdarg>

namespace Helper {

SoundDeviceException::SoundDeviceException(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    setMessage("SoundDeviceException", format, args);
    va_end(args);
}

} // namespace Helper
