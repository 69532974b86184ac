#include "support/TextNumber.h"

#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdlib>

namespace {

locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return locale;
}

} // namespace

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the leading decimal number of text (after whitespace and a sign), 0 if none.
size_t decimalPrefix(const std::string& text)
{
    size_t i = 0;
    // The C locale's white space, as strtod skips it.
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    size_t digits = 0;
    for (; i < text.size() && isDigit(text[i]); ++i)
        ++digits;
    if (i < text.size() && text[i] == '.')
        for (++i; i < text.size() && isDigit(text[i]); ++i)
            ++digits;
    if (digits == 0)
        return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t e = i + 1;
        if (e < text.size() && (text[e] == '+' || text[e] == '-'))
            ++e;
        if (e < text.size() && isDigit(text[e])) {
            while (e < text.size() && isDigit(text[e]))
                ++e;
            i = e;
        }
    }
    return i;
}

} // namespace

double TextNumber::toDouble(const std::string& text)
{
    const std::string number = text.substr(0, decimalPrefix(text));
    return strtod_l(number.c_str(), nullptr, cLocale());
}

int32_t TextNumber::toInt(const std::string& text)
{
#if defined(__GLIBC__)
    long value = strtol_l(text.c_str(), nullptr, 10, cLocale());
#else
    // musl (the browser build's C library) has no strtol_l; its strtol reads the same in every locale.
    long value = std::strtol(text.c_str(), nullptr, 10);
#endif
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}
