/*
 * Builds an element tree from a Blob. parseXml skips a byte order mark and leading markup, reads
 * the root tag, then parseContent reads tags recursively, attaching each as a child XmlParser
 * until the matching end tag. Errors travel as Failure values; parseXml keeps the first in failed
 * and rethrows one generic Exception. Limits on depth and on total element count bound recursion
 * and memory. position turns a byte offset into a line and column.
 */
#include "support/XmlParser.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "support/Exception.h"
#include "support/Log.h"

namespace Helper {

XmlParser::XmlParser() = default;

XmlParser::~XmlParser() { clear(); }

void XmlParser::clear()
{
    tag.clear();
    endTag.reset();
    children.clear();
}

const std::string& XmlParser::getFailure() const
{
    // A static empty string lets a reference be returned when no failure is held.
    static const std::string none;
    return failed ? failed->message : none;
}

const XmlTag& XmlParser::getEndTag() const
{
    static const XmlTag none;
    return endTag ? *endTag : none;
}

namespace {

bool startsWith(const Blob& blob, int32_t offset, std::string_view text)
{
    // The sum is taken in 64 bits so an offset near INT32_MAX can not overflow; a negative offset
    // never matches.
    return offset >= 0 && static_cast<int64_t>(offset) + static_cast<int64_t>(text.size()) <= blob.getSize() &&
           std::memcmp(blob.getBytes() + offset, text.data(), text.size()) == 0;
}

// Offset of the first byte of `text` at or after offset, -1 when there is none.
int32_t find(const Blob& blob, int32_t offset, std::string_view text)
{
    const char* begin = reinterpret_cast<const char*>(blob.getBytes());
    const std::string_view data(begin, static_cast<size_t>(blob.getSize()));
    // A start past the end gives npos, so -1.
    const size_t at = data.find(text, static_cast<size_t>(offset));
    return at == std::string_view::npos ? -1 : static_cast<int32_t>(at);
}

bool isSpace(uint8_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

} // namespace

int32_t XmlParser::skipMarkup(const Blob& blob, int32_t offset)
{
    const int32_t size = blob.getSize();
    for (;;) {
        // Looping lets whitespace between consecutive comments and declarations be skipped as
        // well: in "  <!-- a --> <?x?>  <s" the result is the offset of "<s".
        while (offset < size && isSpace(blob.getBytes()[offset]))
            ++offset;
        if (startsWith(blob, offset, "<!--")) {
            // The search starts past the opener, so in "<!-->" the opener's own dashes do not
            // count as its close.
            const int32_t end = find(blob, offset + 4, "-->");
            if (end < 0)
                throw Failure{offset, "the comment that starts here is never closed: '-->' is missing"};
            offset = end + 3;
        } else if (startsWith(blob, offset, "<?")) {
            const int32_t end = find(blob, offset + 2, "?>");
            if (end < 0)
                throw Failure{offset, "the declaration that starts here is never closed: '?>' is missing"};
            offset = end + 2;
        } else {
            return offset;
        }
    }
}

XmlParser::Failure XmlParser::explain(const XmlTag& tag, const std::string& message)
{
    // XmlTag's error text is sorted by substring: messages about an early end point at the tag's
    // '<', the others at getReached; an unmatched message is kept as it is.
    const bool ended = message.find("EOF") != std::string::npos || message.find("not closed") != std::string::npos;
    if (ended)
        return Failure{tag.getStart(), "the tag that starts here is cut off: the file ends before its '>'"};
    const int32_t at = tag.getReached();
    if (message.find("Could not find '<'") != std::string::npos)
        return Failure{at, "expected a tag ('<') here: text between tags is not read"};
    if (message.find("blabla") != std::string::npos)
        return Failure{at, "expected an element name (letters and digits) after '<'"};
    if (message.find("'=' expected") != std::string::npos)
        return Failure{at, "expected '=' and a value after the attribute name"};
    return Failure{at, message};
}

void XmlParser::parseXml(const Blob& blob)
{
    // A root with a name has already been filled by an earlier parse.
    if (!tag.getName().empty())
        throw Exception("XmlParser::parseXml; Parser has already parsed a xml-file, use clear() first!");
    // Cleared so that a failure from an earlier parse is not reported for this one.
    failed.reset();
    try {
        // A UTF-8 byte order mark, as some editors write, is no content.
        int32_t offset = startsWith(blob, 0, "\xEF\xBB\xBF") ? 3 : 0;
        offset = skipMarkup(blob, offset);
        // A file of only whitespace, comments and declarations ends up here.
        if (offset >= blob.getSize())
            throw Failure{offset, "the file holds no element: expected <script>"};
        XmlTag root;
        try {
            // parse returns how many bytes the tag took.
            offset += root.parse(blob, offset);
        } catch (const Exception& e) {
            throw explain(root, e.what());
        }
        if (root.isClosed())
            throw Failure{root.getStart(), "the root element is closed at once: expected <" + root.getName() +
                                               "> ... </" + root.getName() + ">"};
        tag = root;
        // The count starts at 1 for the root.
        int32_t elements = 1;
        parseContent(blob, offset, 1, elements);
    } catch (const Failure& first) {
        failed = std::make_unique<Failure>(first);
        // Other exceptions leave failed empty, so getFailure then returns the empty string.
        throw Exception("Helper::XmlParser::parseXml; Error when parsing xml-file!");
    } catch (...) {
        // Callers see one message for every syntax error, whatever failed underneath.
        throw Exception("Helper::XmlParser::parseXml; Error when parsing xml-file!");
    }
}

int32_t XmlParser::parseContent(const Blob& blob, int32_t offset, int32_t depth, int32_t& elements)
{
    for (;;) {
        // getOffset is this element's own start, so an unclosed element is reported at its '<'.
        offset = skipMarkup(blob, offset);
        // The element left open is the one to point at, not the end of the file.
        if (offset >= blob.getSize())
            throw Failure{getOffset(),
                          "<" + getName() + "> is never closed: the file ends before its </" + getName() + ">"};
        XmlTag next;
        try {
            offset += next.parse(blob, offset);
        } catch (const Exception& e) {
            throw explain(next, e.what());
        }
        // A closed tag of this element's name ends it; a closed tag of another name becomes a
        // child with no content of its own.
        if (next.isClosed() && next.getName() == tag.getName()) {
            endTag = std::make_unique<XmlTag>(std::move(next));
            return offset;
        }
        // Incremented before the check: with MAX_ELEMENTS at 1000000 the element numbered 1000001
        // fails.
        if (++elements > MAX_ELEMENTS)
            throw Failure{next.getStart(), "the file holds more than " + std::to_string(MAX_ELEMENTS) +
                                               " elements, as many as a script may have"};
        // The child is owned by children before its content is read, so a failure further down
        // still leaves it in the tree until clear.
        XmlParser* child = children.emplace_back(std::make_unique<XmlParser>()).get();
        child->tag = std::move(next);
        if (!child->tag.isClosed()) {
            // The root's content is read at depth 1 and each nested open element one deeper, so
            // recursion stops once depth reaches MAX_DEPTH.
            if (depth >= MAX_DEPTH)
                throw Failure{child->getOffset(),
                              "elements are nested deeper than " + std::to_string(MAX_DEPTH) + " levels"};
            // The child returns the offset just past its end tag, where this element's content
            // resumes.
            offset = child->parseContent(blob, offset, depth + 1, elements);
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

// The iterator stands before the first matching child; the first ++ moves onto it.
XmlParser::IteratorConst XmlParser::begin(const std::string& name) const { return IteratorConst(this, name); }

} // namespace Helper
