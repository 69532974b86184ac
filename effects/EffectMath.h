#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "support/TextNumber.h"

// Numeric conventions shared by the effects.

// Trigger values read as atoi reads them, whatever the process locale; values beyond the
// 32-bit range saturate instead of overflowing.
inline int32_t parseInteger(const std::string& text) { return TextNumber::toInt(text); }

// Float to integer truncates toward zero; out-of-range values saturate (NaN gives 0) rather
// than being undefined.
inline int32_t truncateToInt(double value)
{
    if (!(value == value))
        return 0;
    if (value >= 2147483647.0)
        return INT32_MAX;
    if (value <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

// Float to integer truncates toward zero and keeps the low 32 bits, for phases that are only
// used modulo a power of two: the same value as a plain cast wherever that is defined, and
// defined for every time (non-finite values give 0).
inline int32_t wrapToInt(double value)
{
    if (!std::isfinite(value))
        return 0;
    // fmod is exact, so the low 32 bits of the truncated value survive.
    const int64_t low = static_cast<int64_t>(std::fmod(value, 4294967296.0));
    return static_cast<int32_t>(static_cast<uint32_t>(low));
}

// x mod m as the non-negative remainder (-1 mod 64 is 63); m > 0.
inline int32_t positiveMod(int32_t x, int32_t m)
{
    int32_t r = x % m;
    return r < 0 ? r + m : r;
}
