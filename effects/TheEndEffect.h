#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "effects/TriggerWord.h"
#include "support/Image32.h"
#include "timeline/DemoContext.h"
#include "timeline/Effect.h"

// Fades the closing picture in over its entry; "stop" ends the fade at full strength for good.
class TheEndEffect : public Effect {
public:
    static constexpr const char* NAME = "the end";
    // The trigger words the effect understands and the pictures it reads.
    static constexpr TriggerWord STOP{"stop", TriggerWord::IGNORED, {}, "stops the picture where it stands, for good"};
    static constexpr std::array TRIGGERS{STOP};
    static constexpr std::array PICTURES{"theend/theend.png"};

    explicit TheEndEffect(DemoContext& demoContext);
    ~TheEndEffect() override;

    void setAttribute(const std::string& name, const std::string& value) override;
    void render(double time, double delta, double progress) override;

private:
    DemoContext* context;
    Helper::Image32 picture;
    uint8_t stopped = 0;
};
