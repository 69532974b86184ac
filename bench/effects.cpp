// Time per frame of each effect at the frame size, with pictures of the intended sizes and its
// triggers fired, next to a plain copy of the 512 KiB frame. Adding an effect: a picture setup
// (if it loads any) and one registerEffect line at the bottom.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "effects/Amiga1Effect.h"
#include "effects/BackgroundEffect.h"
#include "effects/BlasterEffect.h"
#include "effects/CreditsEffect.h"
#include "effects/CredzEffect.h"
#include "effects/EndScrollEffect.h"
#include "effects/FlaresEffect.h"
#include "effects/GridEffect.h"
#include "effects/InvertEffect.h"
#include "effects/MeditateEffect.h"
#include "effects/MunScrollEffect.h"
#include "effects/OffscreenStage.h"
#include "effects/ScratchEffect.h"
#include "effects/StarsEffect.h"
#include "effects/TheEndEffect.h"
#include "effects/ThxEffect.h"
#include "effects/TunnelEffect.h"
#include "effects/VuMeterEffect.h"
#include "effects/WaterEffect.h"
#include "effects/XorEffect.h"
#include "support/Image32.h"
#include "support/Show.h"
#include "tests/common/ScratchArchive.h"
#include "timeline/DemoContext.h"

namespace {

// Every effect run is pinned to exactly FRAMES iterations, so with FRAME_TIME of 20 ms each one
// covers the same show time, 1.0 s to 8.98 s (frame 399 gives 1.0 + 399 × 0.02).
constexpr int FRAMES = 400;
constexpr double FRAME_TIME = 0.02;

// The offscreen stage every run builds its effects on, over a temporary directory archive.
class Stage {
public:
    // The initialiser list follows the field order below: the stage is built over scratch's
    // archive, and frame and context are references into the stage, so scratch must be constructed
    // first.
    Stage() : stage(scratch.get()), frame(stage.getFrame()), context(stage.getContext())
    {
        // Each pixel gets an opaque colour from its index times 2654435761, wrapped to 32 bits and
        // shifted right by 8 so that the top byte stays free for the 0xFF alpha; index 1 gives
        // 0xFF9E3779.
        for (int y = 0; y < frame.getHeight(); ++y) {
            uint32_t* row = frame.getRow(y);
            for (int x = 0; x < frame.getWidth(); ++x)
                row[x] = 0xFF000000u | static_cast<uint32_t>((y * frame.getWidth() + x) * 2654435761u >> 8);
        }
    }

    // A picture with some texture and, when withAlpha, varying alpha; stored in the format its
    // name asks for.
    void add(const std::string& name, int width, int height, bool withAlpha = false)
    {
        Helper::Image32 image(width, height);
        for (int y = 0; y < height; ++y) {
            uint32_t* row = image.getRow(y);
            for (int x = 0; x < width; ++x) {
                // Without withAlpha every pixel is opaque; with it, x = 10 and y = 20 give alpha
                // (70 + 260) & 0xFF = 74, red 50, green 60 and blue 10 ^ 20 = 30.
                uint32_t alpha = withAlpha ? static_cast<uint32_t>((x * 7 + y * 13) & 0xFF) : 0xFF;
                row[x] = alpha << 24 | (x * 5 & 0xFF) << 16 | (y * 3 & 0xFF) << 8 | ((x ^ y) & 0xFF);
            }
        }
        scratch.add(name, image);
    }

    // The order of these fields decides the order of construction that the constructor relies on;
    // moving scratch below stage would build the stage over an archive not yet constructed.
    ScratchArchive scratch;
    OffscreenStage stage;
    Helper::Image32& frame;
    DemoContext& context;
};

using Triggers = std::vector<std::pair<std::string, std::string>>;

// Renders FRAMES frames 20 ms apart; `every` fires its triggers again every `period` frames.
template <typename E>
void renderEffect(benchmark::State& state, const std::function<void(Stage&)>& pictures, const Triggers& triggers,
                  const Triggers& every = {}, int period = 1)
{
    // Each run gets a fresh stage, so every effect starts from the same patterned frame and its
    // own pictures.
    Stage stage;
    // Pictures go into the archive before the effect is constructed on the next line.
    pictures(stage);
    E effect(stage.context);
    // These triggers fire once, before the timed loop.
    for (const auto& [name, value] : triggers)
        effect.setAttribute(name, value);
    int frame = 0;
    for (auto _ : state) {
        // Frame 0 always refires `every`; with the default period of 1 and an empty `every`
        // nothing happens, while vumeter's period of 25 refires setVU every half second of show
        // time.
        if (frame % period == 0)
            for (const auto& [name, value] : every)
                effect.setAttribute(name, value);
        double time = 1.0 + frame * FRAME_TIME;
        // The third argument is the position in a 30 s cycle: 1.0 s gives 0.033 and the last
        // frame, at 8.98 s, gives 0.299, so it never wraps within a run.
        effect.render(time, FRAME_TIME, std::fmod(time / 30.0, 1.0));
        // Both calls keep the compiler from treating the render's writes to the frame as dead.
        benchmark::DoNotOptimize(stage.frame.getPixels());
        benchmark::ClobberMemory();
        ++frame;
    }
    // One item per frame, so the items-per-second column reads as frames per second.
    state.SetItemsProcessed(state.iterations());
}

// Picture setup for the effects that load no pictures.
void noPictures(Stage&) {}

void memcpyFrame(benchmark::State& state)
{
    // size_t{} comes first so that width × height × 4 bytes is computed in size_t.
    constexpr size_t BYTES = size_t{Show::FRAME_WIDTH} * Show::FRAME_HEIGHT * 4;
    Helper::Image32 a(Show::FRAME_WIDTH, Show::FRAME_HEIGHT);
    Helper::Image32 b(Show::FRAME_WIDTH, Show::FRAME_HEIGHT);
    // The source is filled so that the copy moves defined bytes.
    std::memset(a.getPixels(), 0x5A, BYTES);
    for (auto _ : state) {
        std::memcpy(b.getPixels(), a.getPixels(), BYTES);
        benchmark::DoNotOptimize(b.getPixels());
        benchmark::ClobberMemory();
    }
    // Bytes per second here give the memory bandwidth the effects' times are read against.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * BYTES));
}

template <typename E>
void registerEffect(const char* name, std::function<void(Stage&)> pictures, Triggers triggers = {}, Triggers every = {},
                    int period = 1)
{
    // The lambda captures by value because it runs after registerEffect has returned;
    // Iterations(FRAMES) fixes the frame count, which keeps frame % period firing at the same show
    // times.
    benchmark::RegisterBenchmark(
        name, [=](benchmark::State& state) { renderEffect<E>(state, pictures, triggers, every, period); })
        ->Iterations(FRAMES)
        ->Unit(benchmark::kMicrosecond);
}

void registerAll()
{
    // The memcpy reference is registered first, so it comes first in the table.
    benchmark::RegisterBenchmark("frame memcpy (reference)", memcpyFrame)->Unit(benchmark::kMicrosecond);

    registerEffect<TunnelEffect>("tunnel", [](Stage& s) { s.add("tunnel/tunnel.jpg", 256, 256); });
    registerEffect<TunnelEffect>("tunnel faded", [](Stage& s) { s.add("tunnel/tunnel.jpg", 256, 256); },
                                 {{"fade", "96"}});
    registerEffect<WaterEffect>("water", noPictures);
    registerEffect<MunScrollEffect>("munscroll",
                                    [](Stage& s) {
                                        s.add("munscroll/scream_foreground.png", 220, 256, true);
                                        s.add("munscroll/scream_background.png", 300, 256, true);
                                        s.add("munscroll/scroller_text.png", 4000, 25, true);
                                    },
                                    {{"mun", "in"}, {"scroll", "start"}});
    auto stars = [](Stage& s) {
        // Names are four digits: k = 5 gets an extra "0" and gives test0005, k = 12 gives
        // test0012, so the 16 pictures run from test0000 to test0015.
        for (int k = 0; k < 16; ++k)
            s.add("stars/test00" + std::string(k < 10 ? "0" : "") + std::to_string(k) + ".png", 64, 64, true);
    };
    registerEffect<StarsEffect>("stars sparkle", stars, {{"mode", "1"}});
    registerEffect<StarsEffect>("stars rows", stars, {{"mode", "2"}});
    registerEffect<EndScrollEffect>("endscroll", [](Stage& s) { s.add("system/font.tga", 256, 256, true); },
                                    {{"text", "a line of the length the closing text has, scrolling by once"}});
    registerEffect<VuMeterEffect>(
        "vumeter", [](Stage& s) { s.add("vu-meter/staplar.png", 512, 64, true); }, {}, {{"setVU", ""}}, 25);

    registerEffect<FlaresEffect>("flares", noPictures);
    registerEffect<CreditsEffect>("credits idle", [](Stage& s) { s.add("credits/man64x64.tga", 64, 64); });
    // Zooming: restarted every two seconds so the zoom stays in the range a script shows.
    registerEffect<CreditsEffect>(
        "credits zoom", [](Stage& s) { s.add("credits/man64x64.tga", 64, 64); }, {}, {{"zoom", ""}}, 100);
    registerEffect<ScratchEffect>("scratch", [](Stage& s) {
        for (int n = 1; n <= 4; ++n) {
            s.add("scratch/left" + std::to_string(n) + ".png", 320, 256, true);
            s.add("scratch/right" + std::to_string(n) + ".png", 256, 256, true);
        }
    });
    auto credz = [](Stage& s) {
        for (const char* name : {"code", "pixel", "photo", "addcode", "music"})
            s.add("credz/" + std::string(name) + ".png", 512, 256);
        s.add("credz/plorn.png", 276, 79, true);
    };
    // The credz modes are refired every 50, 300 and 100 frames, which is every 1 s, 6 s and 2 s of
    // show time.
    registerEffect<CredzEffect>("credz fade", credz, {{"mode", "1"}}, {{"mode", "1"}}, 50);
    registerEffect<CredzEffect>("credz slide", credz, {{"mode", "2"}}, {{"mode", "2"}}, 300);
    registerEffect<CredzEffect>("credz zoom", credz, {{"mode", "3"}}, {{"mode", "3"}}, 100);
    auto thx = [](Stage& s) {
        s.add("thx/thx.png", 512, 256);
        s.add("thx/thx_listen.png", 512, 40);
    };
    // Both start triggers fire in this order before the first frame.
    registerEffect<ThxEffect>("thx", thx, {{"start", "thx"}, {"start", "listen"}});
    // "mode" keeps the wobble on for every frame.
    registerEffect<Amiga1Effect>("amiga1 wobble", [](Stage& s) { s.add("amiga1/amiga1.png", 512, 147); },
                                 {{"mode", ""}});
    registerEffect<BlasterEffect>("blaster", [](Stage& s) { s.add("blaster/blaster.png", 256, 256, true); });
    registerEffect<BackgroundEffect>("background clear", noPictures);
    registerEffect<BackgroundEffect>("background fill", noPictures, {{"color", "star"}});
    registerEffect<GridEffect>("grid", noPictures);
    registerEffect<InvertEffect>("invert", noPictures, {{"mode", "invert"}});
    registerEffect<XorEffect>("xor", noPictures);
    registerEffect<MeditateEffect>("meditate", [](Stage& s) { s.add("meditate/meditate.png", 180, 210, true); });
    registerEffect<TheEndEffect>("the end fade", [](Stage& s) { s.add("theend/theend.png", 512, 256, true); });
    registerEffect<TheEndEffect>("the end stopped", [](Stage& s) { s.add("theend/theend.png", 512, 256, true); },
                                 {{"stop", ""}});
}

} // namespace

int main(int argc, char** argv)
{
    // Registration must come before RunSpecifiedBenchmarks, which runs only the benchmarks
    // registered by then; the filter flags that Initialize parses are applied at run time.
    registerAll();
    benchmark::Initialize(&argc, argv);
    // Unknown arguments end the program with status 1 before any benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
