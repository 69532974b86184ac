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

// The C locale's white space, as strtod skips it.
bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

size_t skipSpace(const std::string& text, size_t i)
{
    while (i < text.size() && isSpace(text[i]))
        ++i;
    return i;
}

// Offset past whitespace and a sign at the start of text.
size_t signEnd(const std::string& text)
{
    const size_t i = skipSpace(text, 0);
    return i < text.size() && (text[i] == '+' || text[i] == '-') ? i + 1 : i;
}

// Length of the leading decimal number of text (after whitespace and a sign), 0 if none.
size_t decimalPrefix(const std::string& text)
{
    size_t i = signEnd(text);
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

// Length of the leading whole number of text (after whitespace and a sign), 0 if none.
size_t wholePrefix(const std::string& text)
{
    size_t i = signEnd(text);
    const size_t first = i;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    return i == first ? 0 : i;
}

// A number that stands alone: something was read and only whitespace follows it.
bool standsAlone(const std::string& text, size_t numberEnd)
{
    return numberEnd > 0 && skipSpace(text, numberEnd) == text.size();
}

} // namespace

bool TextNumber::isDecimal(const std::string& text) { return standsAlone(text, decimalPrefix(text)); }

bool TextNumber::isWhole(const std::string& text) { return standsAlone(text, wholePrefix(text)); }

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
