#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "effects/TriggerClock.h"
#include "effects/TriggerWord.h"
#include "support/Image32.h"
#include "timeline/DemoContext.h"
#include "timeline/Effect.h"

// Title card that rises out of black over four seconds after "start"/"thx"; "start"/"listen"
// adds a strip along the frame's bottom edge for good.
class ThxEffect : public Effect {
public:
    static constexpr const char* NAME = "thx";
    // The trigger words the effect understands and the pictures it reads.
    static constexpr const char* START_CHOICES[] = {"thx", "listen"};
    static constexpr TriggerWord START{"start", TriggerWord::CHOICE, START_CHOICES,
                                       "thx shows the title card, listen its second line"};
    static constexpr std::array TRIGGERS{START};
    static constexpr std::array PICTURES{"thx/thx.png", "thx/thx_listen.png"};

    explicit ThxEffect(DemoContext& demoContext);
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
