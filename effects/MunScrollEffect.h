#pragma once

#include <array>
#include <string>

#include "effects/TriggerClock.h"
#include "effects/TriggerWord.h"
#include "support/Image32.h"
#include "support/Show.h"
#include "timeline/DemoContext.h"
#include "timeline/Effect.h"

// A screaming face sliding in from the right edge or out to it ("mun"), with a line of text
// between its two layers scrolling left and waving like a banner ("scroll").
class MunScrollEffect : public Effect {
public:
    static constexpr const char* NAME = "munscroll";
    // The trigger words the effect understands and the pictures it reads.
    static constexpr const char* MUN_CHOICES[] = {"in", "out"};
    static constexpr const char* SCROLL_CHOICES[] = {"start", "stop"};
    static constexpr TriggerWord MUN{"mun", TriggerWord::CHOICE, MUN_CHOICES, "the face slides in or out"};
    static constexpr TriggerWord SCROLL{"scroll", TriggerWord::CHOICE, SCROLL_CHOICES,
                                        "the text line starts scrolling or stops"};
    static constexpr std::array TRIGGERS{MUN, SCROLL};
    static constexpr std::array PICTURES{"munscroll/scream_foreground.png", "munscroll/scream_background.png",
                                         "munscroll/scroller_text.png"};
    // Text rows drawn, from frame row TEXT_TOP down.
    static constexpr int TEXT_ROWS = 25;
    static constexpr int TEXT_TOP = 116;
    // No text is drawn from this frame column on.
    static constexpr int TEXT_END = 443;

    explicit MunScrollEffect(DemoContext& demoContext);
    ~MunScrollEffect() override;

    void setAttribute(const std::string& name, const std::string& value) override;
    void render(double time, double delta, double progress) override;

    const float* getWave() const { return wave; }
    const TriggerClock<float>& getMunClock() const { return munClock; }
    const TriggerClock<float>& getScrollClock() const { return scrollClock; }

private:
    void drawText(int32_t left);

    DemoContext* context;
    Helper::Image32 background;
    Helper::Image32 foreground;
    Helper::Image32 text;
    float wave[Show::FRAME_WIDTH] = {};
    TriggerClock<float> munClock;
    TriggerClock<float> scrollClock;
    uint8_t slideIn = 0;
};
