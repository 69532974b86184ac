#pragma once

#include <cstdint>
#include <string>

#include "timeline/DemoContext.h"
#include "timeline/Effect.h"

// Plots one dot per frame on row 10 at a column proportional to the entry's progress; as the
// frame is not cleared underneath, the dots add up to a growing line.
class GridEffect : public Effect {
public:
    static constexpr const char* NAME = "grid";

    explicit GridEffect(DemoContext& context);

    void setAttribute(const std::string& name, const std::string& value) override;
    void render(double time, double delta, double progress) override;

private:
    DemoContext* context;
    int32_t colour = 0xEEFFEE;
};
