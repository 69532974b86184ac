/*
 * Default steady clock: milliseconds of std::chrono::steady_clock since its epoch.
 */
#include "platform/SoundSystem.h"

#include <chrono>

int64_t SoundSystem::getRealTime()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
