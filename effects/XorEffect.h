#pragma once

#include "timeline/DemoContext.h"
#include "timeline/Effect.h"

// Fills the frame with a moving pattern made from the XOR of each pixel's column and row.
class XorEffect : public Effect {
public:
    static constexpr const char* NAME = "xor";

    explicit XorEffect(DemoContext& context);
    ~XorEffect() override;

    void render(double time, double delta, double progress) override;

private:
    DemoContext* context;
};
