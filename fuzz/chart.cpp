// Charts the input as "quillmarsh-script chart" does: judged first, then drawn as a picture
// and as SVG.
#include <cstddef>
#include <cstdint>
#include <string>

#include "effects/EffectRoster.h"
#include "effects/ScriptChecker.h"
#include "support/Blob.h"
#include "support/Exception.h"
#include "support/Image32.h"
#include "support/XmlParser.h"
#include "timeline/Script.h"
#include "tools/script/ScriptChart.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > INT32_MAX)
        return 0;
    // Built once per process, so every input is judged by the same checker and roster.
    static const ScriptChecker checker(EffectRoster::standard());
    Helper::XmlParser parser;
    // The check also parses the document into parser, which the Script below is built from, so
    // only inputs without errors are charted.
    if (ScriptChecker::hasErrors(checker.check(Helper::Blob(data, static_cast<int32_t>(size)), parser)))
        return 0;
    try {
        const Script script(parser);
        ScriptChart chart(script, 12.5);
        Helper::Image32 image;
        chart.render(image, nullptr);
        return chart.svg().empty() ? 1 : 0;
    } catch (const Helper::Exception&) {
        return 0;
    }
}
