#include "effects/OffscreenStage.h"

#include <algorithm>
#include <cmath>

#include "effects/Random.h"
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

namespace {

// Puts the run's random sequence in place for the length of a call, and the caller's back after.
class RandomSwap {
public:
    explicit RandomSwap(uint32_t& runState) : run(runState), outside(getRandomState()) { resetRandom(run); }
    ~RandomSwap()
    {
        run = getRandomState();
        resetRandom(outside);
    }
    RandomSwap(const RandomSwap&) = delete;
    RandomSwap& operator=(const RandomSwap&) = delete;

private:
    uint32_t& run;
    uint32_t outside;
};

double tickTime(long tick, double fps) { return static_cast<double>(tick) / fps; }

// The ticks k / fps before time (k >= 0).
long ticksBefore(double time, double fps)
{
    if (time <= 0.0)
        return 0;
    const double estimate = std::ceil(time * fps);
    // A run this long would not end in any case; beyond it a tick count would overflow.
    if (estimate > 1e15)
        throw Helper::Exception("OffscreenStage::runTo; %g s at %g frames per second is too many frames", time, fps);
    long ticks = static_cast<long>(estimate);
    while (ticks > 0 && tickTime(ticks - 1, fps) >= time)
        --ticks;
    while (tickTime(ticks, fps) < time)
        ++ticks;
    return ticks;
}

} // namespace

void OffscreenStage::buildEffects()
{
    std::vector<std::string> names;
    for (const EffectRoster::Slot& slot : roster.slots)
        names.push_back(slot.name);
    buildEffects(names);
}

void OffscreenStage::buildEffects(const std::vector<std::string>& names)
{
    // Some effects draw from the random sequence as they are made, as the player's start-up
    // makes them, from the sequence's start; a run goes on from where that leaves it.
    if (built.empty())
        builtFromStart = getRandomState() == 1;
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
    runRandom = getRandomState();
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

void OffscreenStage::parseChecked(const Helper::Blob& text, Helper::XmlParser& parser,
                                  std::vector<ScriptChecker::Diagnostic>* out) const
{
    // The same judge as the script tool: a script it calls wrong is refused here too.
    ScriptChecker checker(roster);
    std::vector<ScriptChecker::Diagnostic> diagnostics = checker.check(text, parser);
    const bool refused = ScriptChecker::hasErrors(diagnostics);
    const std::string refusal = ScriptChecker::refusal(Show::SCRIPT, diagnostics);
    if (out)
        *out = std::move(diagnostics);
    if (refused)
        throw Helper::Exception("%s", refusal.c_str());
}

std::unique_ptr<Script> OffscreenStage::readScript(const Helper::Blob& text,
                                                   std::vector<ScriptChecker::Diagnostic>* out)
{
    Helper::XmlParser parser;
    parseChecked(text, parser, out);
    buildEffects(namesIn(parser));
    auto loaded = std::make_unique<Script>(parser);
    registerWith(*loaded);
    return loaded;
}

Script& OffscreenStage::loadScript(std::vector<ScriptChecker::Diagnostic>* out)
{
    Helper::Blob text = Script::readFile(*context->archive);
    auto loaded = readScript(text, out);
    script = std::move(loaded);
    scriptText = text;
    // Effects that have drawn carry their state into the next run unless it starts afresh.
    runClean = !effectsUsed && builtFromStart;
    runTick = 0;
    runTime = 0.0;
    runFrames = 0;
    return *script;
}

void OffscreenStage::setFrameFilter(FrameFilter* frameFilter)
{
    if (frameShown && filter)
        filter->unshow(*context->frame);
    frameShown = false;
    filter = frameFilter;
    runClean = false;
}

void OffscreenStage::restartRun(double fps)
{
    if (effectsUsed || !builtFromStart) {
        // What an effect remembers (trigger clocks, simulations, the frame it drew on) lives in
        // the effect and the frame, and a script's entries count their firings: all made anew.
        Helper::XmlParser parser;
        parseChecked(scriptText, parser, nullptr);
        const Script unplayed(parser);
        // The script object stays, for callers that hold it; its entries bind to the new effects.
        script->load(parser);
        script->resumeFrom(unplayed);
        // The same effects as before, made anew.
        std::vector<std::string> names;
        for (size_t index : builtSlots)
            names.push_back(roster.slots.at(index).name);
        named.clear();
        while (!built.empty())
            built.pop_back();
        builtSlots.clear();
        runRandom = 1;
        {
            RandomSwap random(runRandom);
            buildEffects(names);
        }
        registerWith(*script);
        context->blitter->clear(*context->frame, *context->frame->getRect(), false);
        effectsUsed = false;
    }
    if (filter)
        filter->restart();
    frameShown = false;
    runTick = 0;
    runFps = fps;
    runClean = true;
}

bool OffscreenStage::draw(double time)
{
    Helper::Image32& frame = *context->frame;
    if (frameShown) {
        filter->unshow(frame);
        frameShown = false;
    }
    runTime = time;
    effectsUsed = true;
    if (!script->update(time))
        return false;
    ++runFrames;
    if (filter) {
        filter->show(frame, time);
        frameShown = true;
    }
    return true;
}

bool OffscreenStage::runTo(double time, double fps)
{
    if (!script)
        throw Helper::Exception("OffscreenStage::runTo; No script loaded");
    if (!std::isfinite(time) || !std::isfinite(fps) || fps <= 0.0)
        throw Helper::Exception("OffscreenStage::runTo; time %g at %g frames per second can not be run", time, fps);
    // Past the script's end no tick draws: counting stops once the first tick beyond it is in.
    const long ticks = ticksBefore(std::min(time, script->getLength() + 2.0 / fps), fps);
    const bool onTick = tickTime(ticks, fps) == time;
    // The last tick this frame needs drawn: time's own when it falls on one.
    const long last = onTick ? ticks : ticks - 1;
    if (!runClean || fps != runFps || runTick > last + 1)
        restartRun(fps);

    RandomSwap random(runRandom);
    while (runTick <= last) {
        if (!draw(tickTime(runTick, fps))) {
            runClean = false;
            return false;
        }
        ++runTick;
    }
    if (onTick) {
        runTime = time;
        return true;
    }
    // An update between ticks: the effects have moved on from the run's own ticks.
    runClean = false;
    return draw(time);
}
