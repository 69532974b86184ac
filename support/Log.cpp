#include "support/Log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Helper {

bool isLogOn()
{
    // Read once: the sound threads may log while the main thread does.
    static const bool on = [] {
        const char* value = std::getenv("QUILL_LOG");
        return value && std::strcmp(value, "1") == 0;
    }();
    return on;
}

void writeLog(const char* context, const char* format, va_list arguments)
{
    va_list counting;
    va_copy(counting, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, counting);
    va_end(counting);
    if (length < 0)
        return;
    std::string line(context ? context : "");
    line += ": ";
    const size_t start = line.size();
    line.resize(start + static_cast<size_t>(length) + 1);
    std::vsnprintf(line.data() + start, static_cast<size_t>(length) + 1, format, arguments);
    line.back() = '\n';
    // One write per line, so that lines from several threads do not interleave.
    std::fwrite(line.data(), 1, line.size(), stderr);
}

} // namespace Helper
