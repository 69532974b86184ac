/*
 * Tests XmlTag, which reads one tag from a Blob at an offset. It skips whitespace, expects '<',
 * reads a name and attributes up to '>', and returns how many bytes it consumed counting from that
 * offset. Each parse replaces the previous tag's name, closed flag, attributes and attribute
 * offsets, so one XmlTag can walk a buffer tag by tag. Failures arrive as Helper::Exception, with
 * the throwing method's name at the front of the message.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/Exception.h"
#include "support/XmlTag.h"

using Helper::Blob;
using Helper::XmlTag;

namespace {

Blob blobOf(const std::string& text) { return Blob(text.data(), static_cast<int32_t>(text.size())); }

// Turns the name/value pairs into "[name=value]" pieces in the order getAttributes gives them, so
// one string compares the whole set.
std::string attributesOf(const XmlTag& tag)
{
    std::string out;
    for (const XmlTag::Attribute& attribute : tag.getAttributes())
        out += "[" + attribute.first + "=" + attribute.second + "]";
    return out;
}

} // namespace

TEST(XmlTag, ParsesOneTag)
{
    struct Case {
        std::string text;
        int32_t consumed;
        bool closed;
        std::string name;
        std::string attributes;
    };
    // consumed includes leading whitespace: 6 whitespace bytes plus "<a>" make 9, and "rest" is
    // left. closed is set for an end tag and for a '/' anywhere before '>'. Quoted values may hold
    // '>', '/' and newlines, may use either quote, and have &lt; and &amp; decoded. An unquoted
    // value runs on through a quote. A repeated name leaves one attribute holding the last value.
    const Case cases[] = {
        {"<script>", 8, false, "script", ""},
        {" \t\r\n\v\f<a>rest", 9, false, "a", ""},
        {"< effect >", 10, false, "effect", ""},
        {"</ effect >", 11, true, "effect", ""},
        {"<e a=b/>", 8, true, "e", "[a=b]"},
        {"<e a=1 b=\"x y\">", 15, false, "e", "[a=1][b=x y]"},
        {"<e / a = 1 >", 12, true, "e", "[a=1]"},
        {"<e v=\"a>b/c\nd\"/>", 16, true, "e", "[v=a>b/c\nd]"},
        {"<e a= />", 8, true, "e", "[a=]"},
        {"<e =5>", 6, false, "e", "[=5]"},
        {"<e a='x'>", 9, false, "e", "[a=x]"},
        {"<e a='x\"y' b=\"&lt;&amp;\">", 25, false, "e", "[a=x\"y][b=<&]"},
        {"<e a=x\"y>", 9, false, "e", "[a=x\"y]"},
        {"<e a=1 b=2 a=3>", 15, false, "e", "[a=3][b=2]"},
        {"<Tag9 x=\"\">", 11, false, "Tag9", "[x=]"},
    };
    for (const Case& c : cases) {
        XmlTag tag;
        EXPECT_EQ(tag.parse(blobOf(c.text), 0), c.consumed) << c.text;
        EXPECT_EQ(tag.isClosed(), c.closed) << c.text;
        EXPECT_EQ(tag.getName(), c.name) << c.text;
        EXPECT_EQ(attributesOf(tag), c.attributes) << c.text;
    }
}

TEST(XmlTag, ParseStartsAtOffsetAndResetsThePreviousTag)
{
    // The first tag takes 8 bytes, so the second parse starts on the space before "<b>", consumes
    // 4 and keeps none of the first tag's attributes.
    const Blob blob = blobOf("<a x=1/> <b>");
    XmlTag tag;
    EXPECT_EQ(tag.parse(blob, 0), 8);
    EXPECT_TRUE(tag.isClosed());
    EXPECT_EQ(tag.parse(blob, 8), 4);
    EXPECT_FALSE(tag.isClosed());
    EXPECT_EQ(tag.getName(), "b");
    EXPECT_TRUE(tag.getAttributes().empty());
}

// Where each attribute's name stands, so an error about it can point there; a repeated one's
// second place; the tag's '<' for one it lacks. The text starts one byte in.
TEST(XmlTag, AttributesKnowWhereTheyStand)
{
    // Offsets are absolute and point at a name's first byte. '<' is at 1, "name" at 9, and the
    // newline and three spaces put "start" at 21, "end" at 29 and the second "start" at 37.
    // "value" is absent, so both lookups fall back to the '<' at 1.
    const Helper::Blob blob = blobOf(" <effect name=\"a\"\n   start=0 end='1' start=\"2\"/>");
    Helper::XmlTag tag;
    tag.parse(blob, 1);
    struct Case {
        const char* name;
        int32_t offset;
        int32_t repeatedOffset;
    } cases[] = {
        {"name", 9, 9},
        {"start", 21, 37},
        {"end", 29, 29},
        {"value", 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tag.getAttributeOffset(c.name), c.offset) << c.name;
        EXPECT_EQ(tag.getRepeatedOffset(c.name), c.repeatedOffset) << c.name;
    }
    // A second parse forgets the first tag's places.
    tag.parse(blobOf("<trigger value=\"3\"/>"), 0);
    // The absent "start" now falls back to this tag's '<' at 0.
    EXPECT_EQ(tag.getAttributeOffset("value"), 9);
    EXPECT_EQ(tag.getAttributeOffset("start"), 0);
}

TEST(XmlTag, ErrorsReachTheCallerUnchanged)
{
    const std::string eof = "XmlTag::parseWhiteSpace; EOF";
    struct Case {
        std::string text;
        std::string message;
    };
    // Whitespace up to the end of the data throws from parseWhiteSpace, and any other byte before
    // '<', a byte order mark included, stops parse. parseTagName rejects a name that runs to the
    // end and a '<' followed by '?', '!' or a bare '/'. After an attribute name and its whitespace
    // a '=' must come.
    const Case cases[] = {
        {"", eof},
        {"  \n", eof},
        {"x<a>", "XmlTag::parse; Could not find '<'"},
        {"\xEF\xBB\xBF<a>", "XmlTag::parse; Could not find '<'"},
        {"<", eof},
        {"< / ", eof},
        {"<abc", "XmlTag::parseTagName; The tag was not closed"},
        {"<?xml version=\"1.0\"?>", "XmlTag::parseTagName; blabla"},
        {"<!-- c -->", "XmlTag::parseTagName; blabla"},
        {"</>", "XmlTag::parseTagName; blabla"},
        {"<a ", eof},
        {"<a b >", "XmlTag::parseAttribute; '=' expected!"},
        // '>' is part of an attribute name, so this one runs into the end of the data.
        {"<a b>", eof},
        {"<a b c=1>", "XmlTag::parseAttribute; '=' expected!"},
        {"<a b", eof},
        {"<a b ", eof},
        {"<a b=", eof},
        {"<a b=\"x>", eof},
        {"<a b=x", eof},
        {"<a b=x/", eof},
        {"<a\xC3\xA9>", "XmlTag::parseAttribute; '=' expected!"},
    };
    for (const Case& c : cases) {
        XmlTag tag;
        try {
            tag.parse(blobOf(c.text), 0);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const Helper::Exception& e) {
            EXPECT_EQ(e.what(), c.message) << c.text;
        }
    }
}

TEST(XmlTag, PartsReportWhatTheyConsumed)
{
    XmlTag tag;
    const Blob name = blobOf("abc9_x");
    // Names take letters and digits, so "abc9_x" stops at '_'. The count is from the given offset:
    // 4 from 0, 3 from 1.
    EXPECT_EQ(tag.parseTagName(name, 0), 4);
    EXPECT_EQ(tag.getName(), "abc9");
    EXPECT_EQ(tag.parseTagName(name, 1), 3);
    EXPECT_EQ(tag.getName(), "bc9");

    // "key = " plus the five quoted bytes make 11, and the space after the closing quote is left.
    // "n=5" is 3 and stops before '>'. Each call adds to the tag's attributes.
    EXPECT_EQ(tag.parseAttribute(blobOf("key = \"a b\" rest"), 0), 11);
    EXPECT_EQ(tag.parseAttribute(blobOf("n=5>"), 0), 3);
    EXPECT_EQ(attributesOf(tag), "[key=a b][n=5]");
    // Lookup matches case exactly and yields an empty string for a missing name.
    EXPECT_EQ(tag.findAttribute("n"), "5");
    EXPECT_EQ(tag.findAttribute("N"), "");

    // Returns the number of whitespace bytes skipped, 0 when the first byte is not whitespace.
    EXPECT_EQ(XmlTag::parseWhiteSpace(blobOf(" \t x"), 0), 3);
    EXPECT_EQ(XmlTag::parseWhiteSpace(blobOf("x"), 0), 0);
}

TEST(XmlTag, OffsetsOutsideTheDataReadAsItsEnd)
{
    const Blob blob = blobOf("<a b=1>");
    XmlTag tag;
    // "<a b=1>" is 7 bytes long, so offset 7, like 8, INT32_MAX and the negative offsets, leaves
    // nothing to read and every entry point throws.
    for (int32_t offset : {-1, -100, 7, 8, INT32_MAX}) {
        EXPECT_THROW(tag.parse(blob, offset), Helper::Exception) << offset;
        EXPECT_THROW(tag.parseTagName(blob, offset), Helper::Exception) << offset;
        EXPECT_THROW(tag.parseAttribute(blob, offset), Helper::Exception) << offset;
        EXPECT_THROW(XmlTag::parseWhiteSpace(blob, offset), Helper::Exception) << offset;
    }
    EXPECT_THROW(tag.parse(Blob(), 0), Helper::Exception);
}
