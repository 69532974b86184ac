#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "support/Blob.h"
#include "support/XmlParser.h"
#include "timeline/Effect.h"
#include "timeline/Script.h"

// Writes every call it gets into a shared log, tagged with its own id.
class RecordingEffect : public Effect {
public:
    RecordingEffect(std::vector<std::string>& sharedLog, const std::string& tag) : log(sharedLog), id(tag) {}

    void setAttribute(const std::string& name, const std::string& value) override
    {
        log.push_back(id + " set " + name + "=" + value);
    }

    void render(double time, double delta, double progress) override
    {
        char text[128];
        std::snprintf(text, sizeof text, " render %g %g %g", time, delta, progress);
        log.push_back(id + text);
    }

private:
    std::vector<std::string>& log;
    std::string id;
};

inline Helper::Blob blobOf(const std::string& text)
{
    return Helper::Blob(text.data(), static_cast<int32_t>(text.size()));
}

// A Script read from document text; the parser is not needed once the script is built.
inline std::unique_ptr<Script> scriptOf(const std::string& text)
{
    Helper::XmlParser parser;
    parser.parseXml(blobOf(text));
    return std::make_unique<Script>(parser);
}
