#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/Blob.h"

namespace Helper {

// One tag of the XML the timeline is written in: a name, attributes and whether it carried a
// '/' (end tag or self-closing tag). Reads bytes only, never outside the Blob.
//
// Attribute values may be double- or single-quoted or bare; in quoted values the five
// predefined entities (&amp; &lt; &gt; &quot; &apos;) and character references (&#65; &#x41;)
// are decoded, and any other '&' stays as written, so older scripts read as before.
class XmlTag {
public:
    using Attribute = std::pair<std::string, std::string>; // name, value

    // Parses one tag starting at offset (leading whitespace allowed); returns the number of
    // bytes consumed through the closing '>'.
    int32_t parse(const Blob& blob, int32_t offset);
    // Reads the tag name at offset into the name; returns its length.
    int32_t parseTagName(const Blob& blob, int32_t offset);
    // Reads one attribute at offset and adds it; returns the bytes consumed.
    int32_t parseAttribute(const Blob& blob, int32_t offset);
    // Replaces the value of an attribute of the same name, else appends.
    void addAttribute(const std::string& name, const std::string& value);
    // Returns the number of whitespace bytes at offset; throws when the data ends first.
    static int32_t parseWhiteSpace(const Blob& blob, int32_t offset);

    bool isClosed() const { return closed; }
    // Whether the '/' stood before the name: "</effect>" rather than "<effect/>".
    bool isEndTag() const { return endTag; }
    const std::string& getName() const { return name; }
    const std::vector<Attribute>& getAttributes() const { return attributes; }
    // Names that stood more than once in the last parsed tag (the last value is kept), each once.
    const std::vector<std::string>& getRepeated() const { return repeated; }
    // Value of the attribute of exactly this name; empty when there is none.
    std::string findAttribute(const std::string& attributeName) const;
    // Empties the tag (name, attributes, closed flag).
    void clear();
    // Byte offset of the attribute's name in the data of the last parse (its first place when
    // it stood more than once); the tag's start when it has no such attribute.
    int32_t getAttributeOffset(const std::string& attributeName) const;
    // Byte offset of a repeated attribute's second place; as getAttributeOffset otherwise.
    int32_t getRepeatedOffset(const std::string& attributeName) const;
    // Byte offset of the tag's '<' in the data of the last parse.
    int32_t getStart() const { return start; }
    // Byte offset of the part the last parse was reading when it stopped: the failing spot
    // after an error.
    int32_t getReached() const { return reached; }

private:
    // Merges repeated names in one sort, keeping the first position and the last value, so a
    // tag of n attributes costs n log n rather than n * n.
    void mergeRepeated();
    // The place of attributes[index]; the tag's start for one added by addAttribute.
    int32_t offsetAt(size_t index) const;

    int32_t start = 0;
    int32_t reached = 0;
    bool closed = false;
    bool endTag = false;
    std::string name;
    std::vector<Attribute> attributes;
    std::vector<std::string> repeated;
    // Parallel to attributes (those parsed) and to repeated.
    std::vector<int32_t> attributeOffsets;
    std::vector<int32_t> repeatedOffsets;
};

} // namespace Helper
