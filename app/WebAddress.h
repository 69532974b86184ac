#pragma once

#include <string>

class CommandLineParser;

// The address the launcher's Web button opens. A "web" entity on the command line names
// another host ("/web=tessavine.example.org"; a command-line value can not hold '/'); it
// only ever becomes an https address of that host, so the command line can not make the
// desktop open a local file or hand some other scheme to its handler.
class WebAddress {
public:
    static constexpr const char* DEFAULT = "https://tessavine.example.org/";

    // The configured address: from "web" when it names a valid host, otherwise DEFAULT.
    static std::string choose(const CommandLineParser& commandLine);
    // "https://<host>/" for a host name with an optional ":port"; empty when value is not one.
    static std::string fromHost(const std::string& value);
    // value as it may be shown on a terminal: every byte outside printable ASCII as \xHH and
    // a backslash doubled, so no control sequence reaches the terminal.
    static std::string printable(const std::string& value);
};
