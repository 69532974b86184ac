/*
 * An Exception subtype, thrown like its base with a printf-style message.
 */
#pragma once

#include "support/Exception.h"

namespace Helper {

class FileException : public Exception {
public:
    explicit FileException(const char* format, ...) __attribute__((format(printf, 2, 3)));
};

} // namespace Helper
