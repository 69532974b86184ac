#include "support/XmlTag.h"

#include "support/Exception.h"

namespace Helper {

namespace {

// Character classes of the "C" locale, whatever locale the process runs in.
bool isSpace(uint8_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isGraph(uint8_t c) { return c > ' ' && c < 0x7F; }
bool isAlnum(uint8_t c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

[[noreturn]] void throwEof() { throw Exception("XmlTag::parseWhiteSpace; EOF"); }

} // namespace

int32_t XmlTag::parseWhiteSpace(const Blob& blob, int32_t offset)
{
    const uint8_t* data = blob.getBytes();
    const int32_t size = blob.getSize();
    // An offset outside the data reads as its end.
    int32_t i = offset < 0 ? size : offset;
    while (i < size && isSpace(data[i]))
        ++i;
    if (i >= size)
        throwEof();
    return i - offset;
}

int32_t XmlTag::parse(const Blob& blob, int32_t offset)
{
    const uint8_t* data = blob.getBytes();
    reached = offset;
    int32_t i = offset + parseWhiteSpace(blob, offset);
    start = reached = i;
    if (data[i] != '<')
        throw Exception("XmlTag::parse; Could not find '<'");
    attributes.clear();
    closed = false;
    ++i;
    i += parseWhiteSpace(blob, i);
    if (data[i] == '/') {
        closed = true;
        ++i;
        i += parseWhiteSpace(blob, i);
    }
    reached = i;
    i += parseTagName(blob, i);
    for (;;) {
        reached = i;
        i += parseWhiteSpace(blob, i);
        reached = i;
        if (data[i] == '/') {
            closed = true;
            ++i;
        } else if (data[i] == '>') {
            return i + 1 - offset;
        } else {
            i += parseAttribute(blob, i);
        }
    }
}

int32_t XmlTag::parseTagName(const Blob& blob, int32_t offset)
{
    const uint8_t* data = blob.getBytes();
    const int32_t size = blob.getSize();
    if (offset < 0 || offset >= size)
        throw Exception("XmlTag::parseTagName; The tag was not closed");
    int32_t i = offset;
    while (i < size && isAlnum(data[i]))
        ++i;
    if (i >= size)
        throw Exception("XmlTag::parseTagName; The tag was not closed");
    if (i == offset)
        throw Exception("XmlTag::parseTagName; blabla");
    name.assign(reinterpret_cast<const char*>(data + offset), static_cast<size_t>(i - offset));
    return i - offset;
}

int32_t XmlTag::parseAttribute(const Blob& blob, int32_t offset)
{
    const uint8_t* data = blob.getBytes();
    const int32_t size = blob.getSize();
    if (offset < 0)
        throwEof();
    int32_t i = offset;
    while (i < size && isGraph(data[i]) && data[i] != '=')
        ++i;
    if (i >= size)
        throwEof();
    std::string attributeName(reinterpret_cast<const char*>(data + offset), static_cast<size_t>(i - offset));

    i += parseWhiteSpace(blob, i);
    if (data[i] != '=')
        throw Exception("XmlTag::parseAttribute; '=' expected!");
    ++i;
    i += parseWhiteSpace(blob, i);

    int32_t valueStart;
    int32_t valueEnd;
    if (data[i] == '"') {
        valueStart = ++i;
        while (i < size && data[i] != '"')
            ++i;
        if (i >= size)
            throwEof();
        valueEnd = i++;
    } else {
        valueStart = i;
        while (i < size && isGraph(data[i]) && data[i] != '>' && data[i] != '/')
            ++i;
        if (i >= size)
            throwEof();
        valueEnd = i;
    }
    addAttribute(attributeName, std::string(reinterpret_cast<const char*>(data + valueStart),
                                            static_cast<size_t>(valueEnd - valueStart)));
    return i - offset;
}

void XmlTag::addAttribute(const std::string& attributeName, const std::string& value)
{
    for (Attribute& attribute : attributes) {
        if (attribute.first == attributeName) {
            attribute.second = value;
            return;
        }
    }
    attributes.emplace_back(attributeName, value);
}

std::string XmlTag::findAttribute(const std::string& attributeName) const
{
    for (const Attribute& attribute : attributes) {
        if (attribute.first == attributeName)
            return attribute.second;
    }
    return std::string();
}

void XmlTag::clear()
{
    closed = false;
    name.clear();
    attributes.clear();
}

} // namespace Helper
