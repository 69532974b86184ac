#include "timeline/EffectAttribute.h"

EffectAttribute::EffectAttribute(const std::string& name, const std::string& value) : name(name), value(value) {}

EffectAttribute::EffectAttribute(const Helper::XmlParser& element)
    : name(element.findAttribute("name")), value(element.findAttribute("value"))
{}
