#pragma once

#include <array>
#include <string>

#include "effects/TriggerWord.h"
#include "support/Image32.h"
#include "support/Rect.h"
#include "timeline/DemoContext.h"
#include "timeline/Effect.h"

// Stereo level meter: "vu-meter/staplar.png" revealed from the frame's middle, left by the left
// level and right by the right level. "setVU" kicks both levels near full; they fall back at
// 1.0 per second.
class VuMeterEffect : public Effect {
public:
    static constexpr const char* NAME = "vumeter";
    // The trigger words the effect understands and the pictures it reads.
    static constexpr TriggerWord SET_VU{"setVU", TriggerWord::IGNORED, {}, "kicks both bars up to 80-99 %"};
    static constexpr std::array TRIGGERS{SET_VU};
    static constexpr std::array PICTURES{"vu-meter/staplar.png"};

    explicit VuMeterEffect(DemoContext& demoContext);
    ~VuMeterEffect() override;

    void setAttribute(const std::string& name, const std::string& value) override;
    void render(double time, double delta, double progress) override;

    float getLeftLevel() const { return leftLevel; }
    float getRightLevel() const { return rightLevel; }
    float getLastDecay() const { return lastDecay; }
    // The part of the bars shown for the current levels.
    Helper::Rect getClipRect() const;

private:
    DemoContext* context;
    Helper::Image32 bars;
    float leftLevel = 0.0f;
    float rightLevel = 0.0f;
    float lastDecay = -1.0f;
};
