#pragma once

#include <cstdint>
#include <string>

#include "timeline/DemoContext.h"
#include "timeline/Effect.h"

// Clears the whole frame to a colour chosen by the "color" trigger; the script runs it first.
class BackgroundEffect : public Effect {
public:
    static constexpr const char* NAME = "background";

    explicit BackgroundEffect(DemoContext& context);

    void setAttribute(const std::string& name, const std::string& value) override;
    void render(double time, double delta, double progress) override;

private:
    DemoContext* context;
    uint32_t colour = 0;
};
