#pragma once

#include <array>

#include "effects/TriggerWord.h"
#include "timeline/DemoContext.h"
#include "timeline/Effect.h"

// Fills the frame with a moving pattern made from the XOR of each pixel's column and row.
class XorEffect : public Effect {
public:
    static constexpr const char* NAME = "xor";
    // The trigger words the effect understands and the pictures it reads.
    static constexpr std::array<TriggerWord, 0> TRIGGERS{};
    static constexpr std::array<const char*, 0> PICTURES{};

    explicit XorEffect(DemoContext& demoContext);
    ~XorEffect() override;

    void render(double time, double delta, double progress) override;

private:
    DemoContext* context;
};
