/*
 * Turns a requested target into the address a new tab opens. An https address passes whole when
 * every character is printable ASCII other than quotes, angle brackets and backslash. A file name
 * made only of letters, digits, dots, dashes and underscores becomes its stem plus ".html".
 * Anything else is refused with a line on standard error.
 */
#include "platform/web/WebDesktopOpener.h"

#include <algorithm>
#include <cstdio>

#include "platform/web/WebPage.h"

std::string WebDesktopOpener::address(const std::string& target)
{
    if (target.rfind("https://", 0) == 0) {
        // Nothing that could end the address early or be read as markup or script.
        const bool plain = std::all_of(target.begin(), target.end(), [](unsigned char c) {
            return c > 0x20 && c < 0x7F && c != '"' && c != '\'' && c != '<' && c != '>' && c != '\\';
        });
        return plain ? target : std::string();
    }
    // The last dot starts the extension: "notes.v2.txt" gives "notes.v2.html". ".txt" (dot at 0)
    // and "readme" (no dot) are refused.
    const size_t dot = target.rfind('.');
    const bool plainName = !target.empty() && dot != std::string::npos && dot > 0 &&
                           std::all_of(target.begin(), target.end(), [](unsigned char c) {
                               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                      c == '.' || c == '-' || c == '_';
                           });
    return plainName ? target.substr(0, dot) + ".html" : std::string();
}

void WebDesktopOpener::open(const std::string& target)
{
    const std::string chosen = address(target);
    // An empty result marks a refusal. An empty target also ends here, since it fails both rules.
    if (chosen.empty()) {
        std::fputs("quillmarsh: not opened: only https addresses and the page's own files open in a tab\n", stderr);
        return;
    }
    WebPage::open(chosen);
}
