#include "effects/OffscreenStage.h"

#include <gtest/gtest.h>

#include <array>

#include <memory>
#include <string>
#include <vector>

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

TEST(OffscreenStage, RunGoesOnFromItsLastTickAndDrawsTheAskedTimeLast)
{
    std::vector<std::string> log;
    ScratchArchive archive;
    addScript(archive, TWO_EFFECTS);
    OffscreenStage stage(archive.get(), recordingRoster(log));
    EXPECT_THROW(stage.runTo(1.0), Helper::Exception);
    Script& script = stage.loadScript();
    struct Step {
        double time;
        long frames; // updates since the script was loaded
    };
    // At 50 fps: the ticks 0, 0.02 .. 0.08 then 0.1 itself; on from the tick 0.1 to 0.14, then
    // 0.15; a time before the last tick is drawn alone.
    const Step steps[] = {{0.1, 6}, {0.15, 10}, {0.05, 11}, {0.15, 12}};
    for (const Step& step : steps) {
        EXPECT_TRUE(stage.runTo(step.time)) << step.time;
        EXPECT_EQ(stage.getRunFrames(), step.frames) << step.time;
        EXPECT_DOUBLE_EQ(stage.getRunTime(), step.time);
        EXPECT_DOUBLE_EQ(script.getTime(), step.time);
    }

    // Past the script's end (3 s): false at the first tick after it.
    EXPECT_FALSE(stage.runTo(10.0));
    EXPECT_GT(stage.getRunTime(), 3.0);
    EXPECT_LE(stage.getRunTime(), 3.0 + 1.0 / OffscreenStage::RUN_FPS + 1e-9);

    // A new script starts a new run from 0.
    stage.loadScript();
    EXPECT_TRUE(stage.runTo(0.02, 100.0));
    EXPECT_EQ(stage.getRunFrames(), 3);
}

} // namespace
