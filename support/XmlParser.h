#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/Blob.h"
#include "support/XmlTag.h"

namespace Helper {

// An element of a parsed document: the object a caller creates is the root, every child is
// another XmlParser owned by its parent.
//
//     XmlParser parser;
//     parser.parseXml(blob);
//     XmlParser::IteratorConst it = parser.begin("effect");
//     while (++it)
//         use(it->findAttribute("name"));
class XmlParser {
public:
    class IteratorConst;

    // Elements nested deeper than this make the parse fail like any other syntax error, so
    // hostile input can not exhaust the stack.
    static constexpr int32_t MAX_DEPTH = 1000;
    // A document of more elements (stray end tags included) fails like a syntax error too:
    // each costs about 150 bytes, so a file of tiny elements could otherwise take gigabytes.
    static constexpr int32_t MAX_ELEMENTS = 1000000;

    XmlParser();
    ~XmlParser();
    XmlParser(const XmlParser&) = delete;
    XmlParser& operator=(const XmlParser&) = delete;

    // A place in the document, both counted from 1; the column counts bytes.
    struct Position {
        int32_t line;
        int32_t column;
    };

    // Parses the whole Blob into this (empty) root. Every syntax error is reported as
    // "Helper::XmlParser::parseXml; Error when parsing xml-file!"; the first error, in words,
    // and where to look stay readable through getFailure() and getFailureOffset(). An element
    // left open is pointed at by its own '<'. Besides elements and attributes the reader takes
    // what editors write: a UTF-8 byte order mark, comments and "<?...?>" declarations.
    void parseXml(const Blob& blob);
    // The message of the error that stopped the last parseXml; empty when it succeeded.
    const std::string& getFailure() const;
    // Byte offset where that error happened.
    int32_t getFailureOffset() const { return failed ? failed->offset : 0; }
    // Byte offset of this element's '<' in the parsed data.
    int32_t getOffset() const { return tag.getStart(); }
    // Line and column of a byte offset in data (lines end at '\n').
    static Position position(const Blob& data, int32_t offset);
    // Empties the root so that parseXml may be called again.
    void clear();

    const std::string& getName() const { return tag.getName(); }
    const XmlTag& getTag() const { return tag; }
    // Value of the attribute of exactly this name; empty when there is none.
    std::string findAttribute(const std::string& name) const { return tag.findAttribute(name); }
    // Iterator over the children named name ("" = all), standing before the first.
    IteratorConst begin(const std::string& name = "") const;

    // The tag that ended this element: its end tag, or a self-closing tag of the same name
    // (which the reader takes as the end too); empty for a self-closed element.
    const XmlTag& getEndTag() const;

    int32_t getChildCount() const { return static_cast<int32_t>(children.size()); }
    const XmlParser& getChild(int32_t index) const { return *children.at(static_cast<size_t>(index)); }

private:
    // Reads the content of this element from offset up to and including its end tag;
    // returns the offset after it.
    // elements: how many the document has so far.
    int32_t parseContent(const Blob& blob, int32_t offset, int32_t depth, int32_t& elements);

    // Carries an error and its offset out of the recursion to parseXml.
    struct Failure {
        int32_t offset;
        std::string message;
    };
    // Skips whitespace, comments and declarations ("<!-- -->", "<?xml ...?>"); returns the
    // offset of the next byte of content (the data's size at its end).
    static int32_t skipMarkup(const Blob& blob, int32_t offset);
    // The tag's error in an author's words, at the place to look.
    static Failure explain(const XmlTag& tag, const std::string& message);

    // Every element is one of these, so what most elements lack (an end tag, a failure) is
    // held by pointer.
    XmlTag tag;
    std::unique_ptr<XmlTag> endTag;
    std::vector<std::unique_ptr<XmlParser>> children;
    std::unique_ptr<Failure> failed;
};

} // namespace Helper

#include "support/IteratorConst.h"
