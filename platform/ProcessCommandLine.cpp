/*
 * Reads /proc/self/cmdline and joins the arguments after the program name with single spaces.
 */
#include "platform/ProcessCommandLine.h"

#include <fstream>
#include <iterator>

std::string joinCommandLine(const std::string& raw)
{
    std::string joined;
    // Text before the first NUL is the program name, and no NUL at all gives an empty result.
    // "prog\0a\0b\0" yields "a b", and an empty argument still adds its space.
    size_t start = raw.find('\0');
    if (start == std::string::npos)
        return joined;
    ++start;
    bool first = true;
    while (start < raw.size()) {
        size_t end = raw.find('\0', start);
        if (end == std::string::npos)
            end = raw.size();
        if (!first)
            joined += ' ';
        joined.append(raw, start, end - start);
        first = false;
        start = end + 1;
    }
    return joined;
}

std::string readRawCommandLine()
{
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::string getProcessCommandLine() { return joinCommandLine(readRawCommandLine()); }
