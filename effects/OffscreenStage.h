#pragma once

#include <memory>
#include <string>
#include <vector>

#include "effects/EffectRoster.h"
#include "effects/PixelRoutines.h"
#include "effects/ScriptChecker.h"
#include "support/BlitterMMX.h"
#include "support/Blob.h"
#include "support/Image32.h"
#include "support/Show.h"
#include "timeline/DemoContext.h"

namespace Helper {
class Archive;
class XmlParser;
} // namespace Helper

class Effect;
class Script;

// The one place the effects are put together: the shared context (archive, image tool, pixel
// routines, nearest-scaling blitter, the 512 x 256 frame) and the roster's effects bound to a
// script. The snapshot tool, the exporter, the benchmarks and the tests render through a stage
// that makes its own context; the program's start-up makes the context with its display, music
// and screen and hands it to a stage, so a frame drawn anywhere is the frame the viewer sees.
//
//     auto archive = Helper::ShowData::open("build/dist");
//     OffscreenStage stage(*archive);
//     Script& script = stage.loadScript();
//     while (script.update(t)) use(stage.getFrame());
//
// A still frame, the same at T whatever else was drawn before:
//
//     stage.loadScript();
//     if (stage.runTo(12.5)) use(stage.getFrame());
class OffscreenStage {
public:
    struct NamedEffect {
        std::string name;
        Effect* effect;
    };

    // The context over archive (not owned), with a cleared frame. Nothing is loaded yet.
    explicit OffscreenStage(Helper::Archive& archive, EffectRoster roster = EffectRoster::standard());
    // Over a context filled and owned by someone else (the program's start-up, with its device,
    // music, screen and offsets); the stage then owns only the effects and the script. Its
    // archive, pixel routines, blitter and frame must be set.
    explicit OffscreenStage(DemoContext& shared, EffectRoster roster = EffectRoster::standard());
    // Script first, then the effects, the last built first.
    ~OffscreenStage();
    OffscreenStage(const OffscreenStage&) = delete;
    OffscreenStage& operator=(const OffscreenStage&) = delete;

    DemoContext& getContext() { return *context; }
    Helper::Image32& getFrame() { return *context->frame; }
    Helper::BlitterMMX& getBlitter() { return *context->blitter; }
    PixelRoutines& getPixelRoutines() { return *context->pixelRoutines; }
    Helper::Archive& getArchive() { return *context->archive; }

    // Builds the roster's effects in construction order (each loads its pictures now); once.
    void buildEffects();
    // Builds those of the named effects that are not built yet, in construction order; names
    // outside the roster are passed over. A show needs only the effects its script names.
    void buildEffects(const std::vector<std::string>& names);
    // The effect names the parsed script's entries give, each once, in document order.
    static std::vector<std::string> namesIn(const Helper::XmlParser& script);
    // The built effects in registration order.
    const std::vector<NamedEffect>& getEffects() const { return named; }
    // Binds every built effect to the script under its name, in registration order.
    void registerWith(Script& target) const;
    // Reads the archive's script, builds the effects it names that are not built yet, binds
    // them and keeps the script (replacing an earlier one). Archive errors propagate; a script
    // the ScriptChecker finds errors in is refused with its first error's FILE:LINE:COLUMN.
    // When out is given it receives every diagnostic, as readScript gives them.
    Script& loadScript(std::vector<ScriptChecker::Diagnostic>* out = nullptr);
    // A script from text, judged by the ScriptChecker, the effects it names built when they are
    // not yet (a reloaded script may name new ones) and bound; throws as loadScript does. When
    // out is given it receives every diagnostic (warnings too).
    std::unique_ptr<Script> readScript(const Helper::Blob& text, std::vector<ScriptChecker::Diagnostic>* out = nullptr);
    // Sees every frame a run draws, as the viewer would see it through a filter (the gentle
    // one): show may change the frame in place once it is drawn, unshow puts it back as drawn
    // before the next update, restart forgets everything as the run goes back to time 0.
    class FrameFilter {
    public:
        virtual ~FrameFilter() = default;
        virtual void restart() = 0;
        virtual void show(Helper::Image32& frame, double time) = 0;
        virtual void unshow(Helper::Image32& frame) = 0;
    };

    // Frames per second of an offscreen run from 0: the snapshot tool's default and the page's
    // still frames, so that the stateful effects evolve the same way.
    static constexpr double RUN_FPS = 50.0;
    // Draws the frame at time as a run of the script loadScript read, from 0 at fps, draws it,
    // whatever was asked before: every tick k / fps before time, then time itself; a time on a
    // tick is that tick, drawn once. A call goes on from the last while it can; a time before the
    // last, another fps, or a last time between ticks (its extra update moved the effects on)
    // starts again from 0 with the effects built afresh. The run draws from its own random
    // sequence; the one outside it is left as it was. False when the script ended first (the
    // frame is then the last one drawn); getRunTime() is the time last asked of the script.
    // Throws for a time or fps that is not finite, or fps not positive.
    bool runTo(double time, double fps = RUN_FPS);
    double getRunTime() const { return runTime; }
    // Updates runTo made since the script was loaded, those of runs started again included.
    long getRunFrames() const { return runFrames; }
    // Every frame of the runs from the next runTo on goes through filter (not owned; null for
    // none), the frame runTo leaves included; the next run starts from 0.
    void setFrameFilter(FrameFilter* frameFilter);

    // The script loadScript read; null before.
    Script* getScript() { return script.get(); }
    // The script's owner, for a caller that replaces the script (the player's live reload).
    std::unique_ptr<Script>& getScriptSlot() { return script; }

private:
    // What a stage of its own makes; absent over a shared context.
    struct OwnResources {
        PixelRoutines pixelRoutines;
        Helper::BlitterMMX blitter;
        Helper::Image32 frame{Show::FRAME_WIDTH, Show::FRAME_HEIGHT};
        DemoContext context;
    };

    EffectRoster roster;
    std::unique_ptr<OwnResources> own;
    DemoContext* context;
    // In the order built, with the slot each came from.
    std::vector<std::unique_ptr<Effect>> built;
    std::vector<size_t> builtSlots;
    std::vector<NamedEffect> named;
    std::unique_ptr<Script> script;
    // The text loadScript read, for a run that starts again.
    Helper::Blob scriptText;

    // Runs the checker over text into parser; throws on errors as readScript says.
    void parseChecked(const Helper::Blob& text, Helper::XmlParser& parser,
                      std::vector<ScriptChecker::Diagnostic>* out) const;
    // Back to time 0: effects and the script's entries new, the frame cleared, when any was drawn.
    void restartRun(double fps);
    // One update of the run at time, seen through the filter; false when the script has ended.
    bool draw(double time);

    // The run: ticks [0, runTick) drawn at runFps and nothing else while runClean; its random
    // sequence; whether the effects were made from the sequence's start, and have drawn since;
    // whether the frame holds the filter's form of it.
    long runTick = 0;
    double runFps = RUN_FPS;
    bool runClean = true;
    uint32_t runRandom = 1;
    bool builtFromStart = false;
    bool effectsUsed = false;
    bool frameShown = false;
    FrameFilter* filter = nullptr;
    double runTime = 0.0;
    long runFrames = 0;
};
