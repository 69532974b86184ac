#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "effects/TriggerWord.h"
#include "timeline/DemoContext.h"
#include "timeline/Effect.h"

// Post-process that turns the frame into its negative while the "mode" trigger has it on.
class InvertEffect : public Effect {
public:
    static constexpr const char* NAME = "invert";
    // The trigger words the effect understands and the pictures it reads.
    static constexpr const char* MODE_CHOICES[] = {"normal", "invert"};
    static constexpr TriggerWord MODE{"mode", TriggerWord::CHOICE, MODE_CHOICES,
                                      "invert turns inverting the frame on, normal off"};
    static constexpr std::array TRIGGERS{MODE};
    static constexpr std::array<const char*, 0> PICTURES{};

    explicit InvertEffect(DemoContext& demoContext);

    void setAttribute(const std::string& name, const std::string& value) override;
    void render(double time, double delta, double progress) override;

private:
    DemoContext* context;
    uint32_t inverting = 0;
};
