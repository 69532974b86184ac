#include "timeline/EffectAttribute.h"

EffectAttribute::EffectAttribute(const std::string& attributeName, const std::string& attributeValue)
    : name(attributeName), value(attributeValue)
{}

EffectAttribute::EffectAttribute(const Helper::XmlParser& element)
    : name(element.findAttribute("name")), value(element.findAttribute("value"))
{}
