// Judges the input as a script the way every program does (the player, check, the exporter)
// and formats what it finds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "effects/EffectRoster.h"
#include "effects/ScriptChecker.h"
#include "support/Blob.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > INT32_MAX)
        return 0;
    static const ScriptChecker checker(EffectRoster::standard());
    const std::vector<ScriptChecker::Diagnostic> diagnostics =
        checker.check(Helper::Blob(data, static_cast<int32_t>(size)));
    // The list is bounded whatever the input: the first MAX_LISTED, a line each for the
    // errors and warnings left out, and the picture error.
    if (diagnostics.size() > ScriptChecker::MAX_LISTED + 3)
        __builtin_trap();
    size_t length = ScriptChecker::refusal("script.kzml", diagnostics).size();
    for (const ScriptChecker::Diagnostic& diagnostic : diagnostics) {
        // Every place lies in the document.
        if (diagnostic.line < 1 || diagnostic.column < 1 || static_cast<size_t>(diagnostic.line) > size + 1)
            __builtin_trap();
        length += ScriptChecker::format("script.kzml", diagnostic).size();
    }
    return length == 0 ? 0 : 0;
}
