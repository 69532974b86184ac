// Parses the input as a script document, loads the timeline from it and plays it through.
#include <cstddef>
#include <cstdint>
#include <string>

#include "support/Blob.h"
#include "support/Exception.h"
#include "support/XmlParser.h"
#include "timeline/Effect.h"
#include "timeline/Script.h"

namespace {

class CountingEffect : public Effect {
public:
    void setAttribute(const std::string& name, const std::string& value) override
    {
        calls += name.size() + value.size();
    }
    void render(double, double, double progress) override { calls += progress >= 0.0 ? 1 : 2; }
    size_t calls = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > INT32_MAX)
        return 0;
    Helper::XmlParser parser;
    try {
        parser.parseXml(Helper::Blob(data, static_cast<int32_t>(size)));
    } catch (const Helper::Exception&) {
        return 0;
    }
    try {
        Script script(parser);
        CountingEffect effect;
        for (const auto& entry : script.getEntries())
            script.registerEffect(entry->getName(), &effect);
        // Every entry's start, middle and end, each a few times so that triggers repeat.
        int updates = 0;
        for (const auto& entry : script.getEntries()) {
            const double times[] = {entry->getStart(), (entry->getStart() + entry->getEnd()) / 2, entry->getEnd()};
            for (double t : times) {
                for (int i = 0; i < 3 && updates < 1000; ++i, ++updates)
                    script.update(t + i * 0.05);
            }
        }
        script.update(script.getLength());
    } catch (const Helper::Exception&) {
    }
    return 0;
}
