#pragma once

#include "support/Exception.h"

namespace Helper {

// The sound layer could not start (no sound device, or one that refuses the mixing rate).
// A type of its own because the player takes another way for it: it offers to play silently.
class SoundDeviceException : public Exception {
public:
    explicit SoundDeviceException(const char* format, ...) __attribute__((format(printf, 2, 3)));
};

} // namespace Helper
