/*
 * Turns the "web" switch into the launcher's address. fromHost accepts only a host of letters,
 * digits, hyphens and dots with an optional numeric port, and wraps it as https. choose falls back
 * to DEFAULT with a warning on standard error, and printable escapes the rejected value for that
 * warning.
 */
#include "app/WebAddress.h"

#include <cstdio>

#include "app/CommandLineParser.h"

namespace {

bool isHostCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

} // namespace

std::string WebAddress::fromHost(const std::string& value)
{
    // Only the first colon splits: a second colon lands in the port and fails the digit check.
    const size_t colon = value.find(':');
    const std::string host = value.substr(0, colon);
    if (host.empty() || host.size() > 253 || host.front() == '-' || host.front() == '.' || host.back() == '-')
        return std::string();
    for (char c : host) {
        if (!isHostCharacter(c))
            return std::string();
    }
    // Rules out an empty label between two dots; a trailing dot is still accepted.
    if (host.find("..") != std::string::npos)
        return std::string();
    if (colon != std::string::npos) {
        const std::string port = value.substr(colon + 1);
        // At most five digits keeps stoi in range, and the check below then rejects 0 and values
        // above 65535, such as 99999.
        if (port.empty() || port.size() > 5)
            return std::string();
        for (char c : port) {
            if (c < '0' || c > '9')
                return std::string();
        }
        if (std::stoi(port) < 1 || std::stoi(port) > 65535)
            return std::string();
    }
    return "https://" + value + "/";
}

std::string WebAddress::printable(const std::string& value)
{
    std::string result;
    for (unsigned char c : value) {
        if (c == '\\') {
            result += "\\\\";
        } else if (c >= 0x20 && c < 0x7F) {
            result += static_cast<char>(c);
        } else {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            result += escape;
        }
    }
    return result;
}

std::string WebAddress::choose(const CommandLineParser& commandLine)
{
    // An absent switch gives DEFAULT silently; one that is present but invalid, an empty value
    // included, gives DEFAULT with a warning.
    if (!commandLine.hasEntity("web"))
        return DEFAULT;
    const std::string value = commandLine.getValue("web");
    std::string address = fromHost(value);
    if (address.empty()) {
        std::fprintf(stderr, "quillmarsh: ignoring /web=%s: not a host name; the Web button opens %s\n",
                     printable(value).c_str(), DEFAULT);
        return DEFAULT;
    }
    return address;
}
