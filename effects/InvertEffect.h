#pragma once

#include <cstdint>
#include <string>

#include "timeline/DemoContext.h"
#include "timeline/Effect.h"

// Post-process that turns the frame into its negative while the "mode" trigger has it on.
class InvertEffect : public Effect {
public:
    static constexpr const char* NAME = "invert";

    explicit InvertEffect(DemoContext& context);

    void setAttribute(const std::string& name, const std::string& value) override;
    void render(double time, double delta, double progress) override;

private:
    DemoContext* context;
    uint32_t inverting = 0;
};
