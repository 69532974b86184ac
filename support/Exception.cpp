/*
 * Formats a printf-style message into a fixed buffer, keeps it as the exception's text and logs it
 * under a context name.
 */
#include "support/Exception.h"

#include <cstdarg>
#include <cstdio>

#include "support/Log.h"

namespace Helper {

Exception::Exception(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    setMessage("Exception", format, args);
    va_end(args);
}

// This consumes args, so each caller must va_start before the call and va_end after it.
void Exception::setMessage(const char* context, const char* format, va_list args)
{
    char buffer[256];
    // Longer messages are cut to 255 characters, and an encoding error leaves the message empty.
    int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    if (length < 0)
        buffer[0] = '\0';
    message = buffer;
    log(context, "%s", message.c_str());
}

} // namespace Helper
