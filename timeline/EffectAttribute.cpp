/*
 * Builds an attribute record, either moving in the given strings or reading the element's
 * attributes.
 */
#include "timeline/EffectAttribute.h"

#include <utility>

EffectAttribute::EffectAttribute(std::string attributeName, std::string attributeValue)
    : name(std::move(attributeName)), value(std::move(attributeValue))
{}

EffectAttribute::EffectAttribute(const Helper::XmlParser& element)
    : name(element.findAttribute("name")), value(element.findAttribute("value"))
{}
