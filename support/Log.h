#pragma once

namespace Helper {

// Diagnostic log; this build's sink discards everything without formatting it.
inline void log(const char* /*context*/, const char* /*format*/, ...) __attribute__((format(printf, 2, 3)));
inline void log(const char*, const char*, ...) {}

} // namespace Helper
