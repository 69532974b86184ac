/*
 * Exception type for device errors.
 */
#pragma once

#include "support/Exception.h"

namespace Helper {

class DeviceException : public Exception {
public:
    // Format arguments 2 and 3 count the implicit this as argument 1.
    explicit DeviceException(const char* format, ...) __attribute__((format(printf, 2, 3)));
};

} // namespace Helper
