#include "support/XmlParser.h"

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
    try {
        XmlTag root;
        int32_t offset = root.parse(blob, 0);
        if (root.isClosed())
            throw Exception("XmlParser::parseXml; Root tag is closed!");
        tag = root;
        parseContent(blob, offset, 1);
    } catch (...) {
        // Callers see one message for every syntax error, whatever failed underneath.
        throw Exception("Helper::XmlParser::parseXml; Error when parsing xml-file!");
    }
}

int32_t XmlParser::parseContent(const Blob& blob, int32_t offset, int32_t depth)
{
    for (;;) {
        XmlTag next;
        offset += next.parse(blob, offset);
        if (next.isClosed() && next.getName() == tag.getName())
            return offset;
        XmlParser* child = new XmlParser;
        children.push_back(child);
        child->tag = std::move(next);
        if (!child->tag.isClosed()) {
            if (depth >= MAX_DEPTH)
                throw Exception("XmlParser::parseXml; Elements nested deeper than %d levels", MAX_DEPTH);
            offset = child->parseContent(blob, offset, depth + 1);
        }
    }
}

XmlParser::IteratorConst XmlParser::begin(const std::string& name) const { return IteratorConst(this, name); }

} // namespace Helper
