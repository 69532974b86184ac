#include "effects/OffscreenStage.h"

#include <algorithm>

#include "support/Archive.h"
#include "support/Exception.h"
#include "support/Show.h"
#include "support/XmlParser.h"
#include "timeline/Effect.h"
#include "timeline/Script.h"

OffscreenStage::OffscreenStage(Helper::Archive& archive, EffectRoster effectRoster)
    : roster(std::move(effectRoster)), own(std::make_unique<OwnResources>()), context(&own->context)
{
    own->blitter.setScaleMode(Helper::SCALE_NEAREST);
    own->blitter.clear(own->frame, *own->frame.getRect(), false);
    context->archive = &archive;
    context->imageTool = &archive.getImageTool();
    context->pixelRoutines = &own->pixelRoutines;
    context->blitter = &own->blitter;
    context->frame = &own->frame;
}

OffscreenStage::OffscreenStage(DemoContext& shared, EffectRoster effectRoster)
    : roster(std::move(effectRoster)), context(&shared)
{}

OffscreenStage::~OffscreenStage()
{
    script.reset();
    named.clear();
    while (!built.empty())
        built.pop_back();
    builtSlots.clear();
}

void OffscreenStage::buildEffects()
{
    std::vector<std::string> names;
    for (const EffectRoster::Slot& slot : roster.slots)
        names.push_back(slot.name);
    buildEffects(names);
}

void OffscreenStage::buildEffects(const std::vector<std::string>& names)
{
    for (size_t index = 0; index < roster.slots.size(); ++index) {
        const EffectRoster::Slot& slot = roster.slots[index];
        if (std::find(names.begin(), names.end(), slot.name) == names.end() ||
            std::find(builtSlots.begin(), builtSlots.end(), index) != builtSlots.end())
            continue;
        built.push_back(slot.make(*context));
        builtSlots.push_back(index);
    }
    named.clear();
    for (size_t index : roster.registration) {
        const auto at = std::find(builtSlots.begin(), builtSlots.end(), index);
        if (at != builtSlots.end())
            named.push_back(
                {roster.slots.at(index).name, built.at(static_cast<size_t>(at - builtSlots.begin())).get()});
    }
}

std::vector<std::string> OffscreenStage::namesIn(const Helper::XmlParser& script)
{
    std::vector<std::string> names;
    Helper::XmlParser::IteratorConst entry = script.begin("effect");
    while (++entry) {
        const std::string name = entry->findAttribute("name");
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    return names;
}

void OffscreenStage::registerWith(Script& target) const
{
    for (const NamedEffect& effect : named)
        target.registerEffect(effect.name, effect.effect);
}

std::unique_ptr<Script> OffscreenStage::readScript(const Helper::Blob& text,
                                                   std::vector<ScriptChecker::Diagnostic>* out)
{
    // The same judge as the script tool: a script it calls wrong is refused here too.
    ScriptChecker checker(roster);
    Helper::XmlParser parser;
    std::vector<ScriptChecker::Diagnostic> diagnostics = checker.check(text, parser);
    const bool refused = ScriptChecker::hasErrors(diagnostics);
    const std::string refusal = ScriptChecker::refusal(Show::SCRIPT, diagnostics);
    if (out)
        *out = std::move(diagnostics);
    if (refused)
        throw Helper::Exception("%s", refusal.c_str());
    buildEffects(namesIn(parser));
    auto loaded = std::make_unique<Script>(parser);
    registerWith(*loaded);
    return loaded;
}

Script& OffscreenStage::loadScript(std::vector<ScriptChecker::Diagnostic>* out)
{
    auto loaded = readScript(Script::readFile(*context->archive), out);
    script = std::move(loaded);
    runTick = 0;
    runTime = 0.0;
    runFrames = 0;
    return *script;
}

bool OffscreenStage::runTo(double time, double fps)
{
    if (!script)
        throw Helper::Exception("OffscreenStage::runTo; No script loaded");
    for (;;) {
        const double tick = static_cast<double>(runTick) / fps;
        const bool shot = time <= tick;
        runTime = shot ? time : tick;
        if (!script->update(runTime))
            return false;
        ++runFrames;
        if (shot)
            return true;
        ++runTick;
    }
}
