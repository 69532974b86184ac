#include "support/TextNumber.h"

#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace {

locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

} // namespace

double TextNumber::toDouble(const std::string& text) { return strtod_l(text.c_str(), nullptr, cLocale()); }

int32_t TextNumber::toInt(const std::string& text)
{
    long value = strtol_l(text.c_str(), nullptr, 10, cLocale());
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}
