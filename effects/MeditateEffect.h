#pragma once

#include <array>

#include "effects/TriggerWord.h"
#include "support/Image32.h"
#include "timeline/DemoContext.h"
#include "timeline/Effect.h"

// Lets "meditate/meditate.png" float gently around a fixed place on the frame.
class MeditateEffect : public Effect {
public:
    static constexpr const char* NAME = "meditate";
    // The trigger words the effect understands and the pictures it reads.
    static constexpr std::array<TriggerWord, 0> TRIGGERS{};
    static constexpr std::array PICTURES{"meditate/meditate.png"};

    explicit MeditateEffect(DemoContext& demoContext);
    ~MeditateEffect() override;

    void render(double time, double delta, double progress) override;

private:
    DemoContext* context;
    Helper::Image32 picture;
};
