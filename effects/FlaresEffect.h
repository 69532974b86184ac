#pragma once

#include <array>

#include "effects/TriggerWord.h"
#include "support/Image32.h"
#include "support/Rect.h"
#include "timeline/DemoContext.h"
#include "timeline/Effect.h"

// A snake of fifteen soft light blobs that follow one curve over the frame, each a fixed time
// behind the one before, added onto the frame with saturation. The glows are generated here.
class FlaresEffect : public Effect {
public:
    static constexpr const char* NAME = "flares";
    // The trigger words the effect understands and the pictures it reads.
    static constexpr std::array<TriggerWord, 0> TRIGGERS{};
    static constexpr std::array<const char*, 0> PICTURES{};
    static constexpr int FLARE_COUNT = 15;
    static constexpr int GLOW_COUNT = 4;
    static constexpr int GLOW_SIZE = 256;

    explicit FlaresEffect(DemoContext& demoContext);
    ~FlaresEffect() override;

    void render(double time, double delta, double progress) override;

    // Frame rectangle of flare i at this time.
    static Helper::Rect placement(int flare, double time);
    const Helper::Image32& getGlow(int index) const { return glows[index]; }

private:
    DemoContext* context;
    Helper::Image32 glows[GLOW_COUNT];
};
