/*
 * Tests XmlParser, which turns a Blob into a tree of nodes that are themselves XmlParser objects,
 * each with a name, attributes and children. Every syntax error throws one generic message, while
 * getFailure and getFailureOffset keep a readable cause and its byte offset, which position turns
 * into a line and a column. A parser that got as far as its root must be cleared before it parses
 * again. IteratorConst walks a node's direct children filtered by name.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/Exception.h"
#include "support/XmlParser.h"

using Helper::Blob;
using Helper::XmlParser;

namespace {

// This is the only text parseXml's exception carries for a syntax error; the detailed cause is
// read from getFailure instead.
const char* const GENERIC = "Helper::XmlParser::parseXml; Error when parsing xml-file!";

Blob blobOf(const std::string& text) { return Blob(text.data(), static_cast<int32_t>(text.size())); }

// name[attr=value]...(children) with closed leaves marked by a trailing '/'.
std::string dump(const XmlParser& node)
{
    std::string out = node.getName();
    for (const Helper::XmlTag::Attribute& attribute : node.getTag().getAttributes())
        out += "[" + attribute.first + "=" + attribute.second + "]";
    if (node.getTag().isClosed())
        out += "/";
    if (node.getChildCount() > 0) {
        out += "(";
        for (int32_t i = 0; i < node.getChildCount(); ++i)
            out += (i ? " " : "") + dump(node.getChild(i));
        out += ")";
    }
    return out;
}

// Returns the exception text, or "accepted" when parsing succeeds; the parser is passed in so that
// callers can inspect its state afterwards.
std::string parseError(XmlParser& parser, const std::string& text)
{
    try {
        parser.parseXml(blobOf(text));
    } catch (const Helper::Exception& e) {
        return e.what();
    }
    return "accepted";
}

// Builds depth open <e> tags followed by as many end tags; for example, depth 2 gives
// <e><e></e></e>.
std::string nested(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<e>";
    for (int i = 0; i < depth; ++i)
        text += "</e>";
    return text;
}

} // namespace

TEST(XmlParser, BuildsTheElementTree)
{
    struct Case {
        std::string text;
        std::string tree;
    };
    // Spaces inside the brackets, as in < effect >, and unquoted values are both read. In
    // <r><a></r></a></r> the inner </r> is a leaf under a, </a> closes a, and the last </r> closes
    // the root. A repeated attribute keeps its first place and its last value.
    const Case cases[] = {
        {"<script></script>", "script"},
        {"<script><effect name=\"tunnel\" start=\"0\" end=\"10\"/></script>",
         "script(effect[name=tunnel][start=0][end=10]/)"},
        {"<script><effect a=1 b=\"x y\"></effect></script>", "script(effect[a=1][b=x y])"},
        {"\n\t<script>\r\n  < effect >\n  </ effect >\n</script>\n", "script(effect)"},
        {"<script><effect name=a><trigger name=t/><deep><x/></deep></effect><other/></script>",
         "script(effect[name=a](trigger[name=t]/ deep(x/)) other/)"},
        // A stray end tag is a leaf child; a closed tag named like its parent ends it.
        {"<r></foo></r>", "r(foo/)"},
        {"<r><a></r></a></r>", "r(a(r/))"},
        {"<r><r/><x/></r>", "r"},
        // Nothing after the root's end tag is looked at.
        {"<r></r>garbage <<< \xFF", "r"},
        {"<r a=1 b=2 a=3></r>", "r[a=3][b=2]"},
    };
    for (const Case& c : cases) {
        XmlParser parser;
        parser.parseXml(blobOf(c.text));
        EXPECT_EQ(dump(parser), c.tree) << c.text;
    }
}

TEST(XmlParser, EverySyntaxErrorGivesTheGenericMessage)
{
    // Covers text between tags, unclosed comments and declarations, a doubled byte order mark, a
    // closed root, an attribute without a value, an underscore in a name and non-ASCII text; all
    // give the same message.
    const std::string cases[] = {
        "",
        "   ",
        "<script>hello</script>",
        "<script><!-- never closed </script>",
        "<?xml version=\"1.0\"<script></script>",
        "<script><effect></script>",
        "<script>",
        "<script><effect name=\"x",
        "\xEF\xBB\xBF\xEF\xBB\xBF<script></script>",
        "x<script></script>",
        "</script>",
        "<script/>",
        "<script a></script>",
        "<my_tag></my_tag>",
        "<script>\xC3\xA9</script>",
    };
    for (const std::string& text : cases) {
        XmlParser parser;
        EXPECT_EQ(parseError(parser, text), GENERIC) << text;
    }
}

TEST(XmlParser, NestingIsBoundedWithoutExhaustingTheStack)
{
    XmlParser deepest;
    deepest.parseXml(blobOf(nested(XmlParser::MAX_DEPTH)));
    const XmlParser* node = &deepest;
    int depth = 1;
    // Walks down the chain of single children; depth starts at 1 for the root, so MAX_DEPTH levels
    // include it.
    while (node->getChildCount() == 1) {
        node = &node->getChild(0);
        ++depth;
    }
    EXPECT_EQ(depth, XmlParser::MAX_DEPTH);

    XmlParser tooDeep;
    EXPECT_EQ(parseError(tooDeep, nested(XmlParser::MAX_DEPTH + 1)), GENERIC);
    XmlParser hostile;
    EXPECT_EQ(parseError(hostile, std::string(1000000, '<').insert(0, "<r>")), GENERIC);
    std::string opened;
    for (int i = 0; i < 200000; ++i)
        opened += "<e>";
    // hostile still holds the root it read before failing, so the next parse is refused as a
    // reparse; this message has no Helper:: prefix, unlike GENERIC.
    EXPECT_EQ(parseError(hostile, opened),
              "XmlParser::parseXml; Parser has already parsed a xml-file, use clear() first!");
    hostile.clear();
    // After clear, the same text is parsed afresh and fails with the generic message.
    EXPECT_EQ(parseError(hostile, opened), GENERIC);
}

TEST(XmlParser, ReparsingNeedsClear)
{
    const std::string already = "XmlParser::parseXml; Parser has already parsed a xml-file, use clear() first!";
    XmlParser parser;
    parser.parseXml(blobOf("<a><b/></a>"));
    EXPECT_EQ(parseError(parser, "<c></c>"), already);
    EXPECT_EQ(dump(parser), "a(b/)");

    parser.clear();
    EXPECT_EQ(dump(parser), "");
    parser.parseXml(blobOf("<c></c>"));
    EXPECT_EQ(dump(parser), "c");

    // A failure inside the root tag leaves the root empty.
    XmlParser rootFailed;
    EXPECT_EQ(parseError(rootFailed, "<script"), GENERIC);
    EXPECT_EQ(parseError(rootFailed, "</script>"), GENERIC);
    // A failure before the root is complete keeps nothing, so rootFailed parses again without
    // needing clear.
    EXPECT_EQ(parseError(rootFailed, "<ok></ok>"), "accepted");

    // A later failure keeps the root and the children read so far.
    XmlParser contentFailed;
    EXPECT_EQ(parseError(contentFailed, "<script><a/><b/>text"), GENERIC);
    EXPECT_EQ(dump(contentFailed), "script(a/ b/)");
    // The partial tree counts as parsed, so this parse is refused until clear is called.
    EXPECT_EQ(parseError(contentFailed, "<ok></ok>"), already);
}

TEST(XmlParser, FindAttributeIsExact)
{
    XmlParser parser;
    parser.parseXml(blobOf("<r name=\"x\" empty=\"\" Value=1></r>"));
    // Lookups are case-sensitive and match whole names only; an empty value and a missing
    // attribute both return the empty string, so a caller cannot tell them apart.
    EXPECT_EQ(parser.findAttribute("name"), "x");
    EXPECT_EQ(parser.findAttribute("Name"), "");
    EXPECT_EQ(parser.findAttribute("nam"), "");
    EXPECT_EQ(parser.findAttribute("empty"), "");
    EXPECT_EQ(parser.findAttribute("missing"), "");
    EXPECT_EQ(parser.findAttribute("Value"), "1");
}

TEST(XmlParserIterator, WalksMatchingChildren)
{
    XmlParser parser;
    parser.parseXml(blobOf("<r><a n=1/><b n=2/><a n=3><c n=4/></a><A n=5/></r>"));
    struct Case {
        std::string filter;
        std::string visited;
    };
    // begin starts before the first child, and each ++ moves to the next direct child whose name
    // equals the filter, returning false at the end. An empty filter matches every child, and c
    // under the second a is never reached, because only direct children are walked.
    for (const Case& c : {Case{"a", "13"}, Case{"", "1235"}, Case{"b", "2"}, Case{"x", ""}, Case{"A", "5"}}) {
        std::string visited;
        XmlParser::IteratorConst it = parser.begin(c.filter);
        while (++it)
            visited += it->findAttribute("n");
        EXPECT_EQ(visited, c.visited) << c.filter;
    }

    XmlParser::IteratorConst it = parser.begin("a");
    ASSERT_TRUE(++it);
    ASSERT_TRUE(++it);
    // it now stands on the second a; begin on that node walks that node's own children.
    XmlParser::IteratorConst inner = it->begin("c");
    ASSERT_TRUE(++inner);
    EXPECT_EQ((*inner).findAttribute("n"), "4");
    EXPECT_FALSE(++inner);
}

TEST(XmlParserIterator, MisuseThrows)
{
    XmlParser parser;
    parser.parseXml(blobOf("<r><a/></r>"));
    const std::string before = "XmlParser::IteratorConst::operator->; Can't access before first element!";
    const std::string after = "XmlParser::IteratorConst::operator->; Can't access after last element!";
    const std::string pastLast = "XmlParser::IteratorConst::operator++; Called after last tag!";

    // The same three errors hold whether the filter matches one child or none.
    for (const std::string filter : {"", "a", "zzz"}) {
        XmlParser::IteratorConst it = parser.begin(filter);
        try {
            it.operator->();
            ADD_FAILURE();
        } catch (const Helper::Exception& e) {
            EXPECT_EQ(e.what(), before);
        }
        while (++it) {
        }
        try {
            it.operator->();
            ADD_FAILURE();
        } catch (const Helper::Exception& e) {
            EXPECT_EQ(e.what(), after);
        }
        try {
            ++it;
            ADD_FAILURE();
        } catch (const Helper::Exception& e) {
            EXPECT_EQ(e.what(), pastLast);
        }
    }

    XmlParser empty;
    XmlParser::IteratorConst it = empty.begin();
    // A parser that never parsed has no children: the first ++ returns false and a second one
    // throws.
    EXPECT_FALSE(++it);
    EXPECT_THROW(++it, Helper::Exception);
}

TEST(XmlParser, KeepsWhereTheFirstErrorHappened)
{
    struct Case {
        std::string text;
        std::string failure;
        int32_t line;
        int32_t column;
    };
    // In words, at the place to look: an element left open is pointed at by its own '<'.
    const Case cases[] = {
        {"<script>\n  <effect name\"x\"/>\n</script>", "expected '=' and a value after the attribute name", 2, 11},
        {"<script>\n<effect/>\n  hello</script>", "expected a tag ('<') here: text between tags is not read", 3, 3},
        {"<script>\n\t<!x></script>", "expected an element name (letters and digits) after '<'", 2, 3},
        {"<script>\n<effect name=\"x", "the tag that starts here is cut off: the file ends before its '>'", 2, 1},
        {"<script/>", "the root element is closed at once: expected <script> ... </script>", 1, 1},
        {"", "the file holds no element: expected <script>", 1, 1},
        {"<script>\n<effect name=a>\n  <trigger/>\n</script>",
         "<effect> is never closed: the file ends before its </effect>", 2, 1},
        {"<script>\n  <!-- a note\n</script>", "the comment that starts here is never closed: '-->' is missing", 2, 3},
        {"<?xml version='1.0'\n<script></script>", "the declaration that starts here is never closed: '?>' is missing",
         1, 1},
    };
    for (const Case& c : cases) {
        XmlParser parser;
        const Blob blob = blobOf(c.text);
        EXPECT_THROW(parser.parseXml(blob), Helper::Exception) << c.text;
        EXPECT_EQ(parser.getFailure(), c.failure) << c.text;
        const XmlParser::Position place = XmlParser::position(blob, parser.getFailureOffset());
        EXPECT_EQ(place.line, c.line) << c.text;
        EXPECT_EQ(place.column, c.column) << c.text;
    }
}

// What editors write besides elements: a byte order mark, a declaration, comments anywhere
// between tags, single quotes and entities.
TEST(XmlParser, ReadsWhatEditorsWrite)
{
    struct Case {
        std::string text;
        std::string tree;
    };
    // A single byte order mark is skipped (two are refused above), and named and numeric entities
    // are decoded, with &#xe9; becoming the two UTF-8 bytes C3 A9.
    const Case cases[] = {
        {"\xEF\xBB\xBF<script></script>", "script"},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- timeline -->\n<script></script>", "script"},
        {"<script><!-- <effect name=\"off\"/> --><e/><!----></script>", "script(e/)"},
        {"<script a='x \"y\"' b=\"it's\"></script>", "script[a=x \"y\"][b=it's]"},
        {"<s t=\"a &amp; b &lt;c&gt; &quot;q&quot; &apos;\"></s>", "s[t=a & b <c> \"q\" ']"},
        {"<s t=\"&#65;&#x42;&#xe9;\"></s>", "s[t=AB\xC3\xA9]"},
        // Anything else with '&' stays as written, as older scripts mean it.
        {"<s t=\"R&D &unknown; &#0; &#xD800; & ;\"></s>", "s[t=R&D &unknown; &#0; &#xD800; & ;]"},
    };
    for (const Case& c : cases) {
        XmlParser parser;
        parser.parseXml(blobOf(c.text));
        EXPECT_EQ(dump(parser), c.tree) << c.text;
    }
}

// A tag of many attributes is read in n log n: repeated names are merged once the tag is done.
TEST(XmlParser, RepeatedAttributesAreMergedAndNamed)
{
    std::string text = "<r";
    for (int i = 0; i < 100000; ++i)
        text += " a" + std::to_string(i % 50000) + "=" + std::to_string(i);
    text += "></r>";
    XmlParser parser;
    parser.parseXml(blobOf(text));
    EXPECT_EQ(parser.getTag().getAttributes().size(), 50000u);
    EXPECT_EQ(parser.getTag().getRepeated().size(), 50000u);
    EXPECT_EQ(parser.findAttribute("a7"), "50007");
    EXPECT_EQ(parser.getTag().getAttributes().front().first, "a0");
}

TEST(XmlParser, ElementsKnowWhereTheyStand)
{
    const std::string text = "<script>\n  <effect name=a>\n\t<trigger/></effect>\r\n<effect/></script>";
    const Blob blob = blobOf(text);
    XmlParser parser;
    parser.parseXml(blob);
    EXPECT_EQ(parser.getFailure(), "");
    const XmlParser& first = parser.getChild(0);
    const XmlParser& trigger = first.getChild(0);
    const XmlParser& second = parser.getChild(1);
    const std::pair<int32_t, int32_t> expected[] = {{1, 1}, {2, 3}, {3, 2}, {4, 1}};
    const XmlParser* nodes[] = {&parser, &first, &trigger, &second};
    for (size_t i = 0; i < 4; ++i) {
        const XmlParser::Position place = XmlParser::position(blob, nodes[i]->getOffset());
        EXPECT_EQ(std::make_pair(place.line, place.column), expected[i]) << nodes[i]->getName() << i;
    }
}

// Every element costs memory, so their number is bounded like the depth: the root and
// MAX_ELEMENTS - 1 more are read, one more fails at its own '<'. Stray end tags count too.
TEST(XmlParser, ElementsAreBoundedInNumber)
{
    const auto many = [](const std::string& one, int32_t count) {
        std::string text = "<script>\n";
        text.reserve(text.size() + one.size() * static_cast<size_t>(count) + 10);
        for (int32_t i = 0; i < count; ++i)
            text += one;
        return text + "</script>";
    };
    struct Case {
        const char* what;
        std::string text;
        std::string failure;
        int32_t column;
    };
    const std::string refused = "the file holds more than " + std::to_string(XmlParser::MAX_ELEMENTS) +
                                " elements, as many as a script may have";
    // The root is one element, so MAX_ELEMENTS - 1 copies fit and the next fails at its '<'. With
    // 4-byte copies and a limit of 3, for example, two <n/> fill columns 1 to 8 and the third
    // starts at column 9, which is 1 + 4 * 2. A <n></n> pair is one 7-byte element.
    const Case cases[] = {
        {"as many as allowed", many("<n/>", XmlParser::MAX_ELEMENTS - 1), "", 0},
        {"one more", many("<n/>", XmlParser::MAX_ELEMENTS), refused, 1 + 4 * (XmlParser::MAX_ELEMENTS - 1)},
        {"stray end tags", many("</n>", XmlParser::MAX_ELEMENTS), refused, 1 + 4 * (XmlParser::MAX_ELEMENTS - 1)},
        {"elements with end tags", many("<n></n>", XmlParser::MAX_ELEMENTS), refused,
         1 + 7 * (XmlParser::MAX_ELEMENTS - 1)},
    };
    for (const Case& c : cases) {
        XmlParser parser;
        const Blob blob = blobOf(c.text);
        if (c.failure.empty()) {
            parser.parseXml(blob);
            EXPECT_EQ(parser.getChildCount(), XmlParser::MAX_ELEMENTS - 1) << c.what;
            continue;
        }
        // Over the limit, the thrown text is still the generic one; the count message appears only
        // in getFailure.
        EXPECT_EQ(parseError(parser, c.text), GENERIC) << c.what;
        EXPECT_EQ(parser.getFailure(), c.failure) << c.what;
        const XmlParser::Position place = XmlParser::position(blob, parser.getFailureOffset());
        EXPECT_EQ(place.line, 2) << c.what;
        EXPECT_EQ(place.column, c.column) << c.what;
    }
}
