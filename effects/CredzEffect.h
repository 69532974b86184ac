#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "effects/TriggerClock.h"
#include "effects/TriggerWord.h"
#include "support/Image32.h"
#include "support/Rect.h"
#include "timeline/DemoContext.h"
#include "timeline/Effect.h"

// Trigger-driven slideshow of credit pictures: "picadd" moves to the next picture, "mode"
// fades it in (0) or out (1), slides the last picture in (2) or zooms it away (3).
class CredzEffect : public Effect {
public:
    static constexpr const char* NAME = "credz";
    // The trigger words the effect understands and the pictures it reads.
    static constexpr TriggerWord PICADD{
        "picadd", TriggerWord::IGNORED, {}, "the next picture (at most five times), animation restarted"};
    static constexpr TriggerWord MODE{
        "mode", TriggerWord::NUMBER, {}, "0 fade up, 1 fade out, 2 slide in, 3 zoom away; others draw nothing"};
    static constexpr std::array TRIGGERS{PICADD, MODE};
    static constexpr std::array PICTURES{"credz/code.png",    "credz/pixel.png", "credz/photo.png",
                                         "credz/addcode.png", "credz/music.png", "credz/plorn.png"};
    static constexpr int PICTURE_COUNT = static_cast<int>(PICTURES.size());

    explicit CredzEffect(DemoContext& demoContext);
    ~CredzEffect() override;

    void setAttribute(const std::string& name, const std::string& value) override;
    void render(double time, double delta, double progress) override;

    // Fade level of modes 0 and 1, `elapsed` seconds after the trigger.
    static uint32_t fadeLevel(int mode, double elapsed);
    // Left edge of the sliding picture in mode 2.
    static int32_t slidePosition(double elapsed);
    // Frame rectangle the last picture is stretched into in mode 3.
    static Helper::Rect zoomRectangle(double elapsed);

private:
    DemoContext* context;
    Helper::Image32 pictures[PICTURE_COUNT];
    int32_t currentPicture = 0;
    int32_t mode = 0;
    TriggerClock<double> clock;
};
