#pragma once

#include <cstdint>
#include <string>

#include "support/XmlParser.h"

namespace Helper {

// Cursor over the children of one element, optionally only those with a given tag name.
// Valid while its element lives and its children do not change.
class XmlParser::IteratorConst {
public:
    IteratorConst(const XmlParser* first, std::string nameFilter);

    // Steps to the next matching child; false (and after the last) when there is none.
    bool operator++();
    const XmlParser* operator->() const;
    const XmlParser& operator*() const { return *operator->(); }

    int32_t getIndex() const { return index; }

private:
    const XmlParser* node;
    int32_t index = -1;
    bool afterLast = false;
    bool beforeFirst = true;
    std::string filter;
};

} // namespace Helper
