/*
 * Moves a cursor through one element's children, skipping those whose name differs from the filter
 * when the filter is not empty. operator++ must be called once before the first access: it moves
 * index from -1 to the first match. Dereferencing before that, or after the end, throws.
 */
#include "support/IteratorConst.h"

#include <utility>

#include "support/Exception.h"

namespace Helper {

XmlParser::IteratorConst::IteratorConst(const XmlParser* first, std::string nameFilter)
    : node(first), filter(std::move(nameFilter))
{}

bool XmlParser::IteratorConst::operator++()
{
    if (afterLast)
        throw Exception("XmlParser::IteratorConst::operator++; Called after last tag!");
    beforeFirst = false;
    const int32_t count = node->getChildCount();
    // Already at or past the last child: the cursor ends without scanning.
    if (index + 1 >= count) {
        index = count;
        afterLast = true;
        return false;
    }
    for (int32_t i = index + 1; i < count; ++i) {
        // An empty filter matches every child, so the next child is taken.
        if (filter.empty() || node->children[static_cast<size_t>(i)]->getName() == filter) {
            index = i;
            return true;
        }
    }
    afterLast = true;
    return false;
}

const XmlParser* XmlParser::IteratorConst::operator->() const
{
    if (beforeFirst)
        throw Exception("XmlParser::IteratorConst::operator->; Can't access before first element!");
    if (afterLast)
        throw Exception("XmlParser::IteratorConst::operator->; Can't access after last element!");
    return node->children[static_cast<size_t>(index)].get();
}

} // namespace Helper
