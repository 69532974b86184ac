#pragma once

#include "support/Image32.h"
#include "timeline/DemoContext.h"
#include "timeline/Effect.h"

// Lets "meditate/meditate.png" float gently around a fixed place on the frame.
class MeditateEffect : public Effect {
public:
    static constexpr const char* NAME = "meditate";

    explicit MeditateEffect(DemoContext& context);
    ~MeditateEffect() override;

    void render(double time, double delta, double progress) override;

private:
    DemoContext* context;
    Helper::Image32 picture;
};
