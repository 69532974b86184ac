#pragma once

#include <array>
#include <memory>
#include <string>

#include "effects/EffectRows.h"
#include "effects/TriggerWord.h"
#include "support/Image32.h"
#include "timeline/DemoContext.h"
#include "timeline/Effect.h"

// Post-process: shows the frame through a rippling water surface. A two-buffer height field
// on the frame's grid, random drops until "stopdrip", each pixel refracted by its wave height.
class WaterEffect : public Effect {
public:
    static constexpr const char* NAME = "water";
    // The trigger words the effect understands and the pictures it reads.
    static constexpr TriggerWord STOP_DRIP{"stopdrip", TriggerWord::IGNORED, {}, "stops the drops for good"};
    static constexpr std::array TRIGGERS{STOP_DRIP};
    static constexpr std::array<const char*, 0> PICTURES{};
    static constexpr int CELLS = Show::FRAME_WIDTH * Show::FRAME_HEIGHT;

    explicit WaterEffect(DemoContext& demoContext);
    ~WaterEffect() override;

    void setAttribute(const std::string& name, const std::string& value) override;
    void render(double time, double delta, double progress) override;

    // The height fields, element y * frame width + x: current is the newest, previous one step older.
    int16_t* getCurrent() { return current.get(); }
    int16_t* getPrevious() { return previous.get(); }
    bool isDripping() const { return stopDrip == 0; }
    double getLastStep() const { return lastStep; }

private:
    // in: the picture the cells refract, CELLS pixels.
    void step(double time, const uint32_t* in);

    DemoContext* context;
    // The inner loops of the blitter's instruction set, chosen when the effect is made.
    const EffectRows& loops;
    std::unique_ptr<int16_t[]> current;
    std::unique_ptr<int16_t[]> previous;
    Helper::Image32 work;
    uint32_t stopDrip = 0;
    double lastStep = 0.0;
};
