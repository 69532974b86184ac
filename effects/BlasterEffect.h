#pragma once

#include "support/Image32.h"
#include "support/Rect.h"
#include "timeline/DemoContext.h"
#include "timeline/Effect.h"

// Throws "blaster/blaster.png" up from below the frame and lets it fall back while it grows;
// position and size follow the entry's progress alone.
class BlasterEffect : public Effect {
public:
    static constexpr const char* NAME = "blaster";

    explicit BlasterEffect(DemoContext& context);
    ~BlasterEffect() override;

    void render(double time, double delta, double progress) override;

    // Frame rectangle the picture of width x height is stretched into at this progress.
    static Helper::Rect placement(double progress, int width, int height);

private:
    DemoContext* context;
    Helper::Image32 picture;
};
