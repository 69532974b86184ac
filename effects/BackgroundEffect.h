#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "effects/TriggerWord.h"
#include "timeline/DemoContext.h"
#include "timeline/Effect.h"

// Clears the whole frame to a colour chosen by the "color" trigger; the script runs it first.
class BackgroundEffect : public Effect {
public:
    static constexpr const char* NAME = "background";
    // The trigger words the effect understands and the pictures it reads.
    static constexpr const char* COLOR_CHOICES[] = {"white", "black", "star"};
    static constexpr TriggerWord COLOR{"color", TriggerWord::CHOICE, COLOR_CHOICES,
                                       "fills the frame: white, black or star (0x118844)"};
    static constexpr std::array TRIGGERS{COLOR};
    static constexpr std::array<const char*, 0> PICTURES{};

    explicit BackgroundEffect(DemoContext& demoContext);

    void setAttribute(const std::string& name, const std::string& value) override;
    void render(double time, double delta, double progress) override;

private:
    DemoContext* context;
    uint32_t colour = 0;
};
