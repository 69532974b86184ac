#pragma once

#include <cstdint>
#include <string>

#include "effects/TriggerClock.h"
#include "support/Image32.h"
#include "timeline/DemoContext.h"
#include "timeline/Effect.h"

// Title card that rises out of black over four seconds after "start"/"thx"; "start"/"listen"
// adds a strip along the frame's bottom edge for good.
class ThxEffect : public Effect {
public:
    static constexpr const char* NAME = "thx";

    explicit ThxEffect(DemoContext& context);
    ~ThxEffect() override;

    void setAttribute(const std::string& name, const std::string& value) override;
    void render(double time, double delta, double progress) override;

    // Brightness level 0..255 of the card `elapsed` seconds after its clock latched.
    static uint32_t fadeLevel(double elapsed);

private:
    DemoContext* context;
    Helper::Image32 card;
    Helper::Image32 strip;
    TriggerClock<double> cardClock;
    TriggerClock<double> listenClock;
};
