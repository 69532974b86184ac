#pragma once

#include <cstdarg>

namespace Helper {

// Whether QUILL_LOG=1 was in the environment when the log was first used: then every line goes
// to stderr as "context: message". Otherwise nothing is formatted or written.
bool isLogOn();
// Writes one line; callers go through log().
void writeLog(const char* context, const char* format, va_list arguments);

// Diagnostic log at constructors, destructors and the important steps; discarded by default.
inline void log(const char* context, const char* format, ...) __attribute__((format(printf, 2, 3)));
inline void log(const char* context, const char* format, ...)
{
    if (!isLogOn())
        return;
    va_list arguments;
    va_start(arguments, format);
    writeLog(context, format, arguments);
    va_end(arguments);
}

} // namespace Helper
