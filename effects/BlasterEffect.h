#pragma once

#include <array>

#include "effects/TriggerWord.h"
#include "support/Image32.h"
#include "support/Rect.h"
#include "timeline/DemoContext.h"
#include "timeline/Effect.h"

// Throws "blaster/blaster.png" up from below the frame and lets it fall back while it grows;
// position and size follow the entry's progress alone.
class BlasterEffect : public Effect {
public:
    static constexpr const char* NAME = "blaster";
    // The trigger words the effect understands and the pictures it reads.
    static constexpr std::array<TriggerWord, 0> TRIGGERS{};
    static constexpr std::array PICTURES{"blaster/blaster.png"};

    explicit BlasterEffect(DemoContext& demoContext);
    ~BlasterEffect() override;

    void render(double time, double delta, double progress) override;

    // Frame rectangle the picture of width x height is stretched into at this progress.
    static Helper::Rect placement(double progress, int width, int height);

private:
    DemoContext* context;
    Helper::Image32 picture;
};
