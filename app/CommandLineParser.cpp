/*
 * Turns a command line or a page query into an ordered list of name and value entities. parse cuts
 * the text at every '/' and hands each non-empty piece to addEntity, which splits it at the first
 * ':' or '=' and trims spaces. fromQuery splits on '&' and form-decodes instead. hasEntity and
 * getValue scan the list in order, so with duplicates getValue returns the first.
 * readProcessCommandLine joins NUL-separated raw arguments with spaces.
 */
#include "app/CommandLineParser.h"

#include <algorithm>
#include <utility>

#include "platform/ProcessCommandLine.h"
#include "support/Log.h"

namespace {

// Spaces only: tabs stay part of names and values.
std::string trimSpaces(const std::string& text)
{
    // All spaces, or empty text, gives an empty string.
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// application/x-www-form-urlencoded: '+' a space, %XX a byte; a '%' without two hex digits
// stays as it is, as browsers leave it.
std::string formDecoded(const std::string& text)
{
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            result += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 && hexDigit(text[i + 2]) >= 0) {
            result += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
            // This skips the two digits; the loop's ++i then moves past the second one.
            i += 2;
        } else {
            result += text[i];
        }
    }
    return result;
}

} // namespace

CommandLineParser::CommandLineParser() : CommandLineParser(readProcessCommandLine()) {}

CommandLineParser::CommandLineParser(const std::string& commandLine)
{
    Helper::log("CommandLineParser::CommandLineParser", "Command line found: %s", commandLine.c_str());
    parse(commandLine);
}

CommandLineParser CommandLineParser::fromQuery(const std::string& query)
{
    // Built from an empty line, so no entities come from the process's own command line.
    CommandLineParser parser("");
    size_t start = 0;
    // Using <= lets a query ending in '&', or an empty query, yield one last empty pair; its empty
    // name drops it. The loop stops once start is size + 1.
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos)
            end = query.size();
        const std::string pair = query.substr(start, end - start);
        const size_t equals = pair.find('=');
        // When there is no '=', substr(0, npos) takes the whole pair as the name and the value
        // stays empty.
        std::string name = trimSpaces(formDecoded(pair.substr(0, equals)));
        std::string value =
            equals == std::string::npos ? std::string() : trimSpaces(formDecoded(pair.substr(equals + 1)));
        if (!name.empty())
            parser.entities.push_back(Entity{std::move(name), std::move(value)});
        start = end + 1;
    }
    return parser;
}

std::string CommandLineParser::readProcessCommandLine()
{
    // The kernel keeps the arguments NUL-terminated one after the other.
    std::string raw = readRawCommandLine();
    // Dropping the final NUL keeps the joined text from ending in a space.
    if (!raw.empty() && raw.back() == '\0')
        raw.pop_back();
    for (char& c : raw) {
        if (c == '\0')
            c = ' ';
    }
    return raw;
}

void CommandLineParser::parse(const std::string& commandLine)
{
    size_t last = std::string::npos;
    for (size_t i = 0; i < commandLine.size(); ++i) {
        if (commandLine[i] != '/')
            continue;
        // Each '/' starts a piece, so "//" gives no empty piece, text before the first '/' is
        // never an entity, and a value holding '/' is cut there.
        if (last != std::string::npos && i > last + 1)
            addEntity(commandLine.substr(last + 1, i - last - 1));
        last = i;
    }
    // The text after the last '/' is the final piece, when it is not empty.
    if (last != std::string::npos && last + 1 < commandLine.size())
        addEntity(commandLine.substr(last + 1));
}

void CommandLineParser::addEntity(const std::string& piece)
{
    std::string name = piece;
    std::string value;
    if (piece.size() > 1) {
        // The search starts at index 1, so a leading ':' or '=' stays in the name: "=x" becomes
        // the name "=x". A one-character piece is all name.
        const size_t separator = piece.find_first_of(":=", 1);
        if (separator != std::string::npos) {
            name = piece.substr(0, separator);
            value = piece.substr(separator + 1);
        }
    }
    name = trimSpaces(name);
    value = trimSpaces(value);
    // A piece of nothing but spaces, or one whose name is empty after trimming (such as ":x"),
    // adds nothing.
    if (name.empty())
        return;
    Helper::log("CommandLineParser::addEntity()", "Entity added, name: %s, value: %s", name.c_str(), value.c_str());
    entities.push_back(Entity{name, value});
}

bool CommandLineParser::hasEntity(const std::string& name) const
{
    return std::any_of(entities.begin(), entities.end(), [&](const Entity& entity) { return entity.name == name; });
}

std::string CommandLineParser::getValue(const std::string& name) const
{
    for (const Entity& entity : entities) {
        if (entity.name == name)
            return entity.value;
    }
    return std::string();
}
