#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "effects/TriggerWord.h"
#include "timeline/DemoContext.h"
#include "timeline/Effect.h"

// Plots one dot per frame on row 10 at a column proportional to the entry's progress; as the
// frame is not cleared underneath, the dots add up to a growing line.
class GridEffect : public Effect {
public:
    static constexpr const char* NAME = "grid";
    // The trigger words the effect understands and the pictures it reads.
    static constexpr TriggerWord COLOR{
        "color", TriggerWord::NUMBER, {}, "the line colour as a decimal 0xRRGGBB (16711680 is red)"};
    static constexpr std::array TRIGGERS{COLOR};
    static constexpr std::array<const char*, 0> PICTURES{};

    explicit GridEffect(DemoContext& demoContext);

    void setAttribute(const std::string& name, const std::string& value) override;
    void render(double time, double delta, double progress) override;

private:
    DemoContext* context;
    int32_t colour = 0xEEFFEE;
};
