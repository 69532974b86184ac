/*
 * Parses one XML tag from a Blob into a name, a '/' state and an ordered list of attributes, and
 * keeps each attribute's byte offset so callers can point at it in messages. parse() drives the
 * read: it skips whitespace, takes the name with parseTagName, calls parseAttribute until '>',
 * then mergeRepeated folds attributes of the same name into one. Every helper returns the number
 * of bytes it consumed rather than a new offset, so each caller adds that to its own index. The
 * field reached is moved forward before each step, so after a throw it marks where reading
 * stopped.
 */
#include "support/XmlTag.h"

#include <algorithm>
#include <numeric>

#include "support/Exception.h"

namespace Helper {

namespace {

// Character classes of the "C" locale, whatever locale the process runs in.
bool isSpace(uint8_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
// Printable ASCII other than space; bytes from 0x80 up do not count, so a UTF-8 name or bare value
// ends at its first non-ASCII byte.
bool isGraph(uint8_t c) { return c > ' ' && c < 0x7F; }
bool isAlnum(uint8_t c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

[[noreturn]] void throwEof() { throw Exception("XmlTag::parseWhiteSpace; EOF"); }

// Writes a code point of at most 0x10FFFF as one to four UTF-8 bytes; for example 0xE9 gives 0xC3
// (0xC0 | 3) then 0xA9 (0x80 | 0x29).
void appendUtf8(std::string& out, uint32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The character a reference between '&' and ';' stands for; false when it is none, so the
// text stays as written.
bool decodeReference(const std::string& reference, std::string& out)
{
    static const std::pair<const char*, char> named[] = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto& [entity, character] : named) {
        if (reference == entity) {
            out += character;
            return true;
        }
    }
    if (reference.size() < 2 || reference[0] != '#')
        return false;
    const bool hex = reference[1] == 'x' || reference[1] == 'X';
    const size_t first = hex ? 2 : 1;
    // With at most six digits the largest code, 999999 or 0xFFFFFF, stays far inside uint32_t
    // before the range check; '#' or '#x' with no digits is refused here.
    if (first >= reference.size() || reference.size() - first > 6)
        return false;
    uint32_t code = 0;
    for (size_t i = first; i < reference.size(); ++i) {
        const char c = reference[i];
        uint32_t digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<uint32_t>(c - '0');
        else if (hex && c >= 'a' && c <= 'f')
            digit = static_cast<uint32_t>(c - 'a' + 10);
        else if (hex && c >= 'A' && c <= 'F')
            digit = static_cast<uint32_t>(c - 'A' + 10);
        else
            return false;
        // Example: '#x41' reads 4 then 1, giving 4 * 16 + 1 = 65, which appendUtf8 writes as 'A'.
        code = code * (hex ? 16 : 10) + digit;
    }
    // NUL, surrogates and values past Unicode are no characters.
    if (code == 0 || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return false;
    appendUtf8(out, code);
    return true;
}

// Copies length bytes into a string, replacing each reference that decodes; a reference of n bytes
// never yields more than n bytes, so reserving length is enough.
std::string decodeValue(const uint8_t* data, int32_t length)
{
    const char* text = reinterpret_cast<const char*>(data);
    std::string out;
    out.reserve(static_cast<size_t>(length));
    for (int32_t i = 0; i < length; ++i) {
        if (text[i] == '&') {
            // A reference is short; a '&' without its ';' close by is a plain '&'.
            int32_t end = i + 1;
            // Looks for ';' at most ten bytes past the '&'. Example: in 'a&amp;b' the scan stops
            // at the ';' four bytes on, 'amp' decodes to '&', and i jumps to the ';' so the loop
            // resumes at 'b'.
            while (end < length && end - i <= 10 && text[end] != ';')
                ++end;
            if (end < length && text[end] == ';' &&
                decodeReference(std::string(text + i + 1, static_cast<size_t>(end - i - 1)), out)) {
                i = end;
                continue;
            }
        }
        // Also reached for a '&' whose reference did not decode, so it and the bytes after it are
        // copied unchanged.
        out += text[i];
    }
    return out;
}

} // namespace

// The count is taken from offset, so offset plus the result lands on the first non-space byte;
// because it throws when the data ends, any caller may read the byte at that position without a
// bounds check.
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
    // Set before every step that may throw, so getReached() names the part being read when an
    // exception left parse.
    reached = offset;
    int32_t i = offset + parseWhiteSpace(blob, offset);
    start = reached = i;
    if (data[i] != '<')
        throw Exception("XmlTag::parse; Could not find '<'");
    // The lists and flags are reset only once the '<' is found; a failure before that leaves the
    // previous tag's content in place.
    attributes.clear();
    repeated.clear();
    attributeOffsets.clear();
    repeatedOffsets.clear();
    closed = false;
    endTag = false;
    ++i;
    i += parseWhiteSpace(blob, i);
    if (data[i] == '/') {
        closed = true;
        endTag = true;
        ++i;
        i += parseWhiteSpace(blob, i);
    }
    reached = i;
    i += parseTagName(blob, i);
    // Each pass reads a '/', the closing '>' or one attribute; a '/' anywhere after the name sets
    // closed. Example: '  <a x=1>' at offset 0 skips two spaces, takes 'a', reads 'x=1' (the bare
    // value stops at '>') and returns 9, the bytes through '>'.
    for (;;) {
        reached = i;
        i += parseWhiteSpace(blob, i);
        reached = i;
        if (data[i] == '/') {
            closed = true;
            ++i;
        } else if (data[i] == '>') {
            mergeRepeated();
            return i + 1 - offset;
        } else {
            i += parseAttribute(blob, i);
        }
    }
}

// The name is one or more ASCII letters or digits and must be followed by at least one more byte,
// since the tag still has to close.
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
    // The name runs to '=', whitespace or a non-printable byte, so it may hold quotes: 'name"x"'
    // is taken as one name and then fails on the missing '='.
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
    // A quoted value runs to the next byte equal to its opening quote, with no escape, so the
    // other quote kind may appear inside; a bare value stops at whitespace, '>' or '/', leaving
    // them for parse(). Both kinds go through decodeValue.
    if (data[i] == '"' || data[i] == '\'') {
        const uint8_t quote = data[i];
        valueStart = ++i;
        while (i < size && data[i] != quote)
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
    // Appended as read; parse() merges repeated names once the tag is complete.
    attributes.emplace_back(std::move(attributeName), decodeValue(data + valueStart, valueEnd - valueStart));
    // The offset kept is that of the name's first byte, not of the value.
    attributeOffsets.push_back(offset);
    return i - offset;
}

// Stable sorting of indices by name keeps each run of equal names in reading order. Example: a=1
// b=2 a=3 gives order 0, 2, 1; the run for 'a' is 0 and 2, so attribute 0 takes value 3, the
// offset of index 2 goes to repeatedOffsets, index 2 is dropped, and the list ends as a=3 b=2.
void XmlTag::mergeRepeated()
{
    if (attributes.size() < 2)
        return;
    std::vector<size_t> order(attributes.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [this](size_t a, size_t b) { return attributes[a].first < attributes[b].first; });
    std::vector<bool> dropped(attributes.size(), false);
    for (size_t run = 0; run < order.size();) {
        size_t next = run + 1;
        while (next < order.size() && attributes[order[next]].first == attributes[order[run]].first)
            ++next;
        if (next - run > 1) {
            repeated.push_back(attributes[order[run]].first);
            // Where it stands the second time: that is the one to take out.
            repeatedOffsets.push_back(offsetAt(order[run + 1]));
            attributes[order[run]].second = std::move(attributes[order[next - 1]].second);
            for (size_t k = run + 1; k < next; ++k)
                dropped[order[k]] = true;
        }
        run = next;
    }
    if (repeated.empty())
        return;
    // Compacts in place in the original order; attributeOffsets moves in step only where it has an
    // entry, since addAttribute appends attributes without one.
    size_t kept = 0;
    for (size_t i = 0; i < attributes.size(); ++i) {
        if (dropped[i])
            continue;
        if (kept != i) {
            attributes[kept] = std::move(attributes[i]);
            if (i < attributeOffsets.size())
                attributeOffsets[kept] = attributeOffsets[i];
        }
        ++kept;
    }
    attributes.resize(kept);
    attributeOffsets.resize(std::min(attributeOffsets.size(), kept));
}

// Records no offset, so offsetAt reports the tag's start for an attribute added here.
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

// Returns the first match; after a parse the names are unique because mergeRepeated has run.
std::string XmlTag::findAttribute(const std::string& attributeName) const
{
    for (const Attribute& attribute : attributes) {
        if (attribute.first == attributeName)
            return attribute.second;
    }
    return std::string();
}

// start and reached keep their values.
void XmlTag::clear()
{
    closed = false;
    endTag = false;
    name.clear();
    attributes.clear();
    repeated.clear();
    attributeOffsets.clear();
    repeatedOffsets.clear();
}

// Indices past attributeOffsets are those appended by addAttribute after the parsed ones.
int32_t XmlTag::offsetAt(size_t index) const
{
    return index < attributeOffsets.size() ? attributeOffsets[index] : start;
}

int32_t XmlTag::getAttributeOffset(const std::string& attributeName) const
{
    for (size_t i = 0; i < attributes.size(); ++i) {
        if (attributes[i].first == attributeName)
            return offsetAt(i);
    }
    return start;
}

// repeated and repeatedOffsets are filled together in mergeRepeated, so index i of one matches
// index i of the other.
int32_t XmlTag::getRepeatedOffset(const std::string& attributeName) const
{
    for (size_t i = 0; i < repeated.size() && i < repeatedOffsets.size(); ++i) {
        if (repeated[i] == attributeName)
            return repeatedOffsets[i];
    }
    return getAttributeOffset(attributeName);
}

} // namespace Helper
