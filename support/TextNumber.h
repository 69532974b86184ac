#pragma once

#include <cstdint>
#include <string>

// The C library's atof and atoi, always in the "C" locale whatever the process locale is:
// leading whitespace, an optional sign, then as much of a number as there is; trailing bytes
// are ignored and text without a number gives 0.
class TextNumber {
public:
    // atof limited to decimal forms: digits with an optional point and fraction, then an
    // optional exponent. Hexadecimal, "inf" and "nan" read as their leading decimal part (or
    // 0), so a script value can not ask for a time that never comes. A magnitude beyond double
    // still overflows to infinity, as atof's does.
    static double toDouble(const std::string& text);
    // atoi: decimal digits up to the first non-digit. Out-of-range values saturate at the
    // 32-bit limits (atoi itself leaves them undefined).
    static int32_t toInt(const std::string& text);

    // Whether the whole text is one number of toDouble's form (isDecimal) or of decimal digits
    // with an optional sign (isWhole), with only whitespace around it. One pass over the text
    // however long it is: script values are outside text and may run to megabytes.
    static bool isDecimal(const std::string& text);
    static bool isWhole(const std::string& text);
};
