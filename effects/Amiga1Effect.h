#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "effects/EffectRows.h"
#include "effects/TriggerClock.h"
#include "effects/TriggerWord.h"
#include "support/Image32.h"
#include "support/Show.h"
#include "timeline/DemoContext.h"
#include "timeline/Effect.h"

// A 512 x 147 band centred on the frame, smeared by a liquid wobble that fades out over the
// first sixth of the entry and, after "mode", grows again without limit.
class Amiga1Effect : public Effect {
public:
    static constexpr const char* NAME = "amiga1";
    // The trigger words the effect understands and the pictures it reads.
    static constexpr TriggerWord MODE{"mode", TriggerWord::IGNORED, {}, "starts the outro: the band melts away"};
    static constexpr std::array TRIGGERS{MODE};
    static constexpr std::array PICTURES{"amiga1/amiga1.png"};
    static constexpr int PICTURE_WIDTH = Show::FRAME_WIDTH;
    static constexpr int PICTURE_HEIGHT = 147;
    static constexpr int WAVE_SIZE = 2048;
    // The size rule the constructor enforces, in words.
    static std::string pictureSizes();

    explicit Amiga1Effect(DemoContext& demoContext);
    ~Amiga1Effect() override;

    void setAttribute(const std::string& name, const std::string& value) override;
    void render(double time, double delta, double progress) override;

    const int32_t* getWaveA() const { return waveA; }
    const int32_t* getWaveB() const { return waveB; }
    const int32_t* getWaveC() const { return waveC; }

private:
    DemoContext* context;
    // The inner loops of the blitter's instruction set, chosen when the effect is made.
    const EffectRows& loops;
    Helper::Image32 picture;
    // Holds a progress value, not a time.
    TriggerClock<double> outroClock;
    uint32_t outro = 0;
    int32_t waveA[WAVE_SIZE];
    int32_t waveB[WAVE_SIZE];
    int32_t waveC[WAVE_SIZE];
};
