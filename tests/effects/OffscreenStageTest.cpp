#include "effects/OffscreenStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "effects/Random.h"
#include "support/Blob.h"
#include "support/Exception.h"
#include "support/Image32.h"
#include "support/Show.h"
#include "support/XmlParser.h"
#include "tests/common/ScratchArchive.h"
#include "timeline/Effect.h"
#include "timeline/Script.h"

namespace {

// Records what the stage and the script do to it, and paints its mark into the context's frame.
class RecordingEffect : public Effect {
public:
    RecordingEffect(DemoContext& context, std::string effectName, uint32_t effectMark, std::vector<std::string>& sink)
        : shared(&context), name(std::move(effectName)), mark(effectMark), log(&sink)
    {
        log->push_back("build " + name);
    }
    ~RecordingEffect() override { log->push_back("destroy " + name); }
    void setAttribute(const std::string& attribute, const std::string& value) override
    {
        log->push_back(name + " " + attribute + "=" + value);
    }
    void render(double, double, double) override { shared->frame->getRow(1)[mark] = mark; }

    DemoContext* shared;
    std::string name;
    uint32_t mark;
    std::vector<std::string>* log;
};

// The words the recording effects understand, as the script judge reads them.
constexpr TriggerWord COLOUR{"colour", TriggerWord::TEXT};
constexpr std::array RECORDED_TRIGGERS{COLOUR};

// "first" is built first but registered second.
EffectRoster recordingRoster(std::vector<std::string>& log)
{
    EffectRoster roster;
    for (uint32_t mark : {1u, 2u}) {
        const std::string name = mark == 1 ? "first" : "second";
        roster.slots.push_back(
            {name, [&log, name, mark](DemoContext& c) { return std::make_unique<RecordingEffect>(c, name, mark, log); },
             RECORDED_TRIGGERS});
    }
    roster.registration = {1, 0};
    return roster;
}

void addScript(ScratchArchive& archive, const std::string& text)
{
    archive.get().createFile(Show::SCRIPT, Helper::Blob(text.data(), static_cast<int32_t>(text.size())));
}

const char* const TWO_EFFECTS = "<script>"
                                "<effect name=\"first\" start=\"0\" end=\"2\">"
                                "<trigger name=\"colour\" value=\"red\" start=\"0\"/></effect>"
                                "<effect name=\"second\" start=\"1\" end=\"3\"/>"
                                "</script>";

TEST(OffscreenStage, OwnContextHoldsAClearedFrame)
{
    ScratchArchive archive;
    OffscreenStage stage(archive.get());
    DemoContext& context = stage.getContext();
    EXPECT_EQ(context.archive, &archive.get());
    EXPECT_EQ(context.imageTool, &archive.get().getImageTool());
    EXPECT_EQ(context.pixelRoutines, &stage.getPixelRoutines());
    EXPECT_EQ(context.blitter, &stage.getBlitter());
    EXPECT_EQ(context.blitter->getScaleMode(), Helper::SCALE_NEAREST);
    ASSERT_EQ(context.frame, &stage.getFrame());
    ASSERT_EQ(stage.getFrame().getWidth(), Show::FRAME_WIDTH);
    ASSERT_EQ(stage.getFrame().getHeight(), Show::FRAME_HEIGHT);
    for (int y = 0; y < Show::FRAME_HEIGHT; ++y)
        for (int x = 0; x < Show::FRAME_WIDTH; ++x)
            ASSERT_EQ(stage.getFrame().getRow(y)[x], 0u) << x << "," << y;
}

TEST(OffscreenStage, BuildsInRosterOrderRegistersByNameAndTearsDownInReverse)
{
    std::vector<std::string> log;
    {
        ScratchArchive archive;
        addScript(archive, TWO_EFFECTS);
        OffscreenStage stage(archive.get(), recordingRoster(log));
        Script& script = stage.loadScript();
        stage.buildEffects(); // a second call builds nothing
        ASSERT_EQ(stage.getEffects().size(), 2u);
        EXPECT_EQ(stage.getEffects()[0].name, "second");
        EXPECT_EQ(stage.getEffects()[1].name, "first");
        EXPECT_EQ(stage.getScript(), &script);

        EXPECT_TRUE(script.update(1.5));
        EXPECT_EQ(stage.getFrame().getRow(1)[1], 1u);
        EXPECT_EQ(stage.getFrame().getRow(1)[2], 2u);
    }
    const std::vector<std::string> expected = {"build first", "build second", "first colour=red", "destroy second",
                                               "destroy first"};
    EXPECT_EQ(log, expected);
}

TEST(OffscreenStage, BuildsOnlyTheEffectsTheScriptNamesAndTheRestWhenAReloadNamesThem)
{
    std::vector<std::string> log;
    ScratchArchive archive;
    addScript(archive, "<script><effect name=\"second\" start=\"0\" end=\"2\"/></script>");
    OffscreenStage stage(archive.get(), recordingRoster(log));
    stage.loadScript();
    ASSERT_EQ(stage.getEffects().size(), 1u);
    EXPECT_EQ(stage.getEffects()[0].name, "second");
    EXPECT_EQ(log, std::vector<std::string>{"build second"});

    // A reload that names the other builds it then; the one built stays as it is.
    const std::string reloaded = TWO_EFFECTS;
    std::unique_ptr<Script> next =
        stage.readScript(Helper::Blob(reloaded.data(), static_cast<int32_t>(reloaded.size())));
    ASSERT_EQ(stage.getEffects().size(), 2u);
    EXPECT_EQ(stage.getEffects()[0].name, "second");
    EXPECT_EQ(stage.getEffects()[1].name, "first");
    EXPECT_EQ(log, (std::vector<std::string>{"build second", "build first"}));
    EXPECT_TRUE(next->update(1.5));
    EXPECT_EQ(stage.getFrame().getRow(1)[1], 1u);
    EXPECT_EQ(stage.getFrame().getRow(1)[2], 2u);

    // Names the parsed script gives, once each, in document order.
    Helper::XmlParser parser;
    const std::string text = "<script><effect name=\"b\"/><effect name=\"a\"/><effect name=\"b\"/></script>";
    parser.parseXml(Helper::Blob(text.data(), static_cast<int32_t>(text.size())));
    EXPECT_EQ(OffscreenStage::namesIn(parser), (std::vector<std::string>{"b", "a"}));
}

TEST(OffscreenStage, SharedContextIsTheOneTheEffectsDrawThrough)
{
    // The program's start-up fills the context within its own (display, music, screen, offsets);
    // a stage over it must not bring a second frame or blitter.
    ScratchArchive archive;
    addScript(archive, TWO_EFFECTS);
    PixelRoutines routines;
    Helper::BlitterMMX blitter;
    Helper::Image32 frame(Show::FRAME_WIDTH, Show::FRAME_HEIGHT);
    blitter.clear(frame, *frame.getRect(), false); // as start-up leaves it
    DemoContext programContext;
    programContext.archive = &archive.get();
    programContext.imageTool = &archive.get().getImageTool();
    programContext.pixelRoutines = &routines;
    programContext.blitter = &blitter;
    programContext.frame = &frame;

    std::vector<std::string> log;
    OffscreenStage stage(programContext, recordingRoster(log));
    EXPECT_EQ(&stage.getContext(), &programContext);
    EXPECT_EQ(&stage.getFrame(), &frame);
    EXPECT_EQ(&stage.getBlitter(), &blitter);
    EXPECT_EQ(&stage.getPixelRoutines(), &routines);
    EXPECT_EQ(&stage.getArchive(), &archive.get());

    Script& script = stage.loadScript();
    for (const OffscreenStage::NamedEffect& effect : stage.getEffects())
        EXPECT_EQ(static_cast<RecordingEffect*>(effect.effect)->shared, &programContext) << effect.name;
    EXPECT_TRUE(script.update(0.5));
    EXPECT_EQ(frame.getRow(1)[1], 1u);
    EXPECT_EQ(frame.getRow(1)[2], 0u);
}

TEST(OffscreenStage, ScriptErrorsPropagateAndLeaveNoScript)
{
    std::vector<std::string> log;
    ScratchArchive archive;
    OffscreenStage missing(archive.get(), recordingRoster(log));
    EXPECT_THROW(missing.loadScript(), Helper::Exception);
    EXPECT_EQ(missing.getScript(), nullptr);

    addScript(archive, "<notascript/>");
    OffscreenStage wrongRoot(archive.get(), recordingRoster(log));
    EXPECT_THROW(wrongRoot.loadScript(), Helper::Exception);
    EXPECT_EQ(wrongRoot.getScript(), nullptr);
}

TEST(OffscreenStage, RunGoesOnFromItsLastTickAndStartsAgainWhenItCanNot)
{
    // The counts below are a fresh process's, whose effects are made from the sequence's start;
    // a test program that runs every test in one process (the browser build's) has drawn from it.
    resetRandom();
    std::vector<std::string> log;
    ScratchArchive archive;
    addScript(archive, TWO_EFFECTS);
    OffscreenStage stage(archive.get(), recordingRoster(log));
    EXPECT_THROW(stage.runTo(1.0), Helper::Exception);
    Script& script = stage.loadScript();
    struct Step {
        double time;
        long frames; // updates since the script was loaded
        long builds; // times the effects were built
    };
    // At 50 fps. 0.1 is tick 5: ticks 0 .. 0.1, six updates. 0.14 goes on with two ticks.
    // 0.15 lies between ticks: drawn after the ticks before it. Asked again it starts from 0
    // (the extra update moved the effects on): eight ticks and 0.15. A falling time starts
    // again too; a tick asked twice in a row is drawn once.
    const Step steps[] = {{0.1, 6, 1},   {0.14, 8, 1},  {0.15, 9, 1},  {0.15, 18, 2},
                          {0.05, 22, 3}, {0.06, 26, 4}, {0.06, 26, 4}, {0.08, 27, 4}};
    for (const Step& step : steps) {
        EXPECT_TRUE(stage.runTo(step.time)) << step.time;
        EXPECT_EQ(stage.getRunFrames(), step.frames) << step.time;
        EXPECT_EQ(std::count(log.begin(), log.end(), "build first"), step.builds) << step.time;
        EXPECT_DOUBLE_EQ(stage.getRunTime(), step.time);
        // The script object stays the one loadScript gave, though its run started again.
        EXPECT_EQ(stage.getScript(), &script);
        EXPECT_DOUBLE_EQ(script.getTime(), step.time);
    }

    // Past the script's end (3 s): false at the first tick after it.
    EXPECT_FALSE(stage.runTo(10.0));
    EXPECT_GT(stage.getRunTime(), 3.0);
    EXPECT_LE(stage.getRunTime(), 3.0 + 1.0 / OffscreenStage::RUN_FPS + 1e-9);

    // A new script starts a new run from 0, with effects that have not drawn yet.
    stage.loadScript();
    EXPECT_TRUE(stage.runTo(0.02, 100.0));
    EXPECT_EQ(stage.getRunFrames(), 3);

    // Times and rates no run can reach.
    for (const double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL})
        EXPECT_THROW(stage.runTo(bad), Helper::Exception) << bad;
    for (const double bad : {0.0, -50.0, std::nan(""), HUGE_VAL})
        EXPECT_THROW(stage.runTo(1.0, bad), Helper::Exception) << bad;
}

// Remembers what a run did to it, as the show's stateful effects do: how often it drew, the time
// its trigger was first seen at a render, draws from the shared random sequence (once as it is
// made, too), and draws on top of the frame it drew before.
class MemoryEffect : public Effect {
public:
    explicit MemoryEffect(DemoContext& context) : shared(&context), made(static_cast<uint32_t>(nextRandom())) {}
    void setAttribute(const std::string&, const std::string&) override { armed = true; }
    void render(double time, double, double) override
    {
        if (armed && latched < 0.0)
            latched = time;
        uint32_t* row = shared->frame->getRow(0);
        row[0] = static_cast<uint32_t>(++renders);
        row[1] = static_cast<uint32_t>(nextRandom());
        row[2] = static_cast<uint32_t>(latched * 1000.0);
        row[3] = row[3] * 31u + static_cast<uint32_t>(time * 1000.0);
        row[4] = made;
    }

private:
    DemoContext* shared;
    uint32_t made;
    bool armed = false;
    double latched = -1.0;
    long renders = 0;
};

EffectRoster memoryRoster()
{
    EffectRoster roster;
    roster.slots.push_back(
        {"memory", [](DemoContext& c) { return std::make_unique<MemoryEffect>(c); }, RECORDED_TRIGGERS});
    roster.registration = {0};
    return roster;
}

// The trigger comes between two ticks, so an update between them would see it first.
const char* const MEMORY_SCRIPT = "<script><effect name=\"memory\" start=\"0\" end=\"2\">"
                                  "<trigger name=\"colour\" value=\"red\" start=\"0.13\"/></effect></script>";

std::vector<uint32_t> pixels(const Helper::Image32& frame)
{
    std::vector<uint32_t> all;
    for (int y = 0; y < frame.getHeight(); ++y)
        all.insert(all.end(), frame.getRow(y), frame.getRow(y) + frame.getWidth());
    return all;
}

TEST(OffscreenStage, AFrameIsTheSameWhateverWasAskedBefore)
{
    struct Shot {
        double time;
        double fps;
    };
    struct Case {
        const char* name;
        std::vector<Shot> shots;
    };
    const Case cases[] = {
        {"rising ticks", {{0.1, 50}, {0.14, 50}, {0.5, 50}}},
        {"between ticks, the trigger among them", {{0.05, 50}, {0.13, 50}, {0.131, 50}, {0.5, 50}}},
        {"falling and repeated", {{0.5, 50}, {0.12, 50}, {0.12, 50}, {0.07, 50}, {0.07, 50}, {0.5, 50}}},
        {"before and at the start", {{-0.5, 50}, {0.0, 50}, {0.0, 50}, {0.02, 50}}},
        {"another rate between", {{0.3, 50}, {0.3, 60}, {0.4, 50}}},
    };
    ScratchArchive archive;
    addScript(archive, MEMORY_SCRIPT);
    for (const Case& c : cases) {
        OffscreenStage chained(archive.get(), memoryRoster());
        chained.loadScript();
        for (const Shot& shot : c.shots) {
            // Someone else drawing from the shared sequence between two stills changes neither.
            nextRandom();
            const uint32_t outside = getRandomState();
            ASSERT_TRUE(chained.runTo(shot.time, shot.fps)) << c.name << " " << shot.time;
            EXPECT_EQ(getRandomState(), outside) << c.name << " " << shot.time;

            OffscreenStage alone(archive.get(), memoryRoster());
            alone.loadScript();
            ASSERT_TRUE(alone.runTo(shot.time, shot.fps)) << c.name << " " << shot.time;
            EXPECT_EQ(pixels(chained.getFrame()), pixels(alone.getFrame())) << c.name << " " << shot.time;
        }
    }
}

TEST(OffscreenStage, ARunDrawsFromTheRandomSequenceAsAFreshPlayerDoes)
{
    // A player builds its effects first thing, from the sequence's start (41, 18467, 6334, ...),
    // then draws: so does every run, whatever the sequence outside was when the stage was made.
    ScratchArchive archive;
    addScript(archive, MEMORY_SCRIPT);
    for (const uint32_t outside : {1u, 5u}) {
        resetRandom(outside);
        OffscreenStage stage(archive.get(), memoryRoster());
        stage.loadScript();
        for (const double time : {0.0, 0.5, 0.0}) {
            ASSERT_TRUE(stage.runTo(time)) << outside;
            EXPECT_EQ(stage.getFrame().getRow(0)[4], 41u) << outside << " " << time;
            if (time == 0.0) {
                EXPECT_EQ(stage.getFrame().getRow(0)[1], 18467u) << outside;
            }
        }
    }
}

// Logs what the stage shows it, and marks the frame while it is shown.
class RecordingFilter : public OffscreenStage::FrameFilter {
public:
    void restart() override { log.push_back("restart"); }
    void show(Helper::Image32& frame, double time) override
    {
        log.push_back("show " + std::to_string(static_cast<int>(time * 100.0 + 0.5)));
        frame.getRow(2)[0] = MARK;
    }
    void unshow(Helper::Image32& frame) override
    {
        log.push_back("unshow");
        frame.getRow(2)[0] = 0;
    }

    static constexpr uint32_t MARK = 0xFF00FF00u;
    std::vector<std::string> log;
};

TEST(OffscreenStage, AFilterSeesEveryFrameOfARunAndTheLastStaysShown)
{
    ScratchArchive archive;
    addScript(archive, MEMORY_SCRIPT);
    OffscreenStage stage(archive.get(), memoryRoster());
    stage.loadScript();
    RecordingFilter filter;
    stage.setFrameFilter(&filter);
    struct Step {
        double time;
        std::vector<std::string> log;
    };
    const Step steps[] = {
        // From 0, each frame put back before the next update.
        {0.04, {"restart", "show 0", "unshow", "show 2", "unshow", "show 4"}},
        // On from there.
        {0.06, {"unshow", "show 6"}},
        // Back to 0: the frame is cleared with the new effects, nothing to put back.
        {0.03, {"restart", "show 0", "unshow", "show 2", "unshow", "show 3"}},
    };
    for (const Step& step : steps) {
        filter.log.clear();
        ASSERT_TRUE(stage.runTo(step.time));
        EXPECT_EQ(filter.log, step.log) << step.time;
        EXPECT_EQ(stage.getFrame().getRow(2)[0], RecordingFilter::MARK) << step.time;
    }

    // Taken off, the frame is put back and the next run starts from 0 without it.
    filter.log.clear();
    stage.setFrameFilter(nullptr);
    EXPECT_EQ(filter.log, std::vector<std::string>{"unshow"});
    EXPECT_EQ(stage.getFrame().getRow(2)[0], 0u);
    const long before = stage.getRunFrames();
    ASSERT_TRUE(stage.runTo(0.04));
    EXPECT_EQ(stage.getRunFrames(), before + 3);
    EXPECT_EQ(filter.log, std::vector<std::string>{"unshow"});
    EXPECT_EQ(stage.getFrame().getRow(2)[0], 0u);
}

} // namespace
