#pragma once

#include <string>

#include "support/XmlParser.h"

// An "attribute" child of a script entry: stored with the entry, never delivered to the effect.
class EffectAttribute {
public:
    EffectAttribute(std::string attributeName, std::string attributeValue);
    // Reads the element's "name" and "value" attributes.
    explicit EffectAttribute(const Helper::XmlParser& element);

    const std::string& getName() const { return name; }
    const std::string& getValue() const { return value; }

private:
    std::string name;
    std::string value;
};
