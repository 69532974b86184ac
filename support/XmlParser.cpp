#include "support/XmlParser.h"

#include <algorithm>

#include "support/Exception.h"
#include "support/Log.h"

namespace Helper {

XmlParser::XmlParser() = default;

XmlParser::~XmlParser() { clear(); }

void XmlParser::clear()
{
    tag.clear();
    for (XmlParser* child : children)
        delete child;
    children.clear();
}

void XmlParser::parseXml(const Blob& blob)
{
    if (!tag.getName().empty())
        throw Exception("XmlParser::parseXml; Parser has already parsed a xml-file, use clear() first!");
    failure.clear();
    failureOffset = 0;
    try {
        XmlTag root;
        int32_t offset;
        try {
            offset = root.parse(blob, 0);
        } catch (const Exception& e) {
            throw Failure{root.getReached(), e.what()};
        }
        if (root.isClosed())
            throw Failure{root.getStart(), "XmlParser::parseXml; Root tag is closed!"};
        tag = root;
        parseContent(blob, offset, 1);
    } catch (const Failure& first) {
        failure = first.message;
        failureOffset = first.offset;
        throw Exception("Helper::XmlParser::parseXml; Error when parsing xml-file!");
    } catch (...) {
        // Callers see one message for every syntax error, whatever failed underneath.
        throw Exception("Helper::XmlParser::parseXml; Error when parsing xml-file!");
    }
}

int32_t XmlParser::parseContent(const Blob& blob, int32_t offset, int32_t depth)
{
    for (;;) {
        XmlTag next;
        try {
            offset += next.parse(blob, offset);
        } catch (const Exception& e) {
            throw Failure{next.getReached(), e.what()};
        }
        if (next.isClosed() && next.getName() == tag.getName())
            return offset;
        XmlParser* child = new XmlParser;
        children.push_back(child);
        child->tag = std::move(next);
        if (!child->tag.isClosed()) {
            if (depth >= MAX_DEPTH)
                throw Failure{child->getOffset(), "XmlParser::parseXml; Elements nested deeper than " +
                                                      std::to_string(MAX_DEPTH) + " levels"};
            offset = child->parseContent(blob, offset, depth + 1);
        }
    }
}

XmlParser::Position XmlParser::position(const Blob& data, int32_t offset)
{
    const uint8_t* bytes = data.getBytes();
    const int32_t end = std::clamp(offset, 0, data.getSize());
    Position place{1, 1};
    for (int32_t i = 0; i < end; ++i) {
        if (bytes[i] == '\n') {
            ++place.line;
            place.column = 1;
        } else {
            ++place.column;
        }
    }
    return place;
}

XmlParser::IteratorConst XmlParser::begin(const std::string& name) const { return IteratorConst(this, name); }

} // namespace Helper
