#pragma once

#include <array>
#include <cstdint>

#include "effects/TriggerWord.h"
#include "support/Image32.h"
#include "timeline/DemoContext.h"
#include "timeline/Effect.h"

// Two hands scratching records: every tenth of a second each steps one pose toward a randomly
// drawn target pose, and draws a new target when it arrives.
class ScratchEffect : public Effect {
public:
    static constexpr const char* NAME = "scratch";
    // The trigger words the effect understands and the pictures it reads.
    static constexpr std::array<TriggerWord, 0> TRIGGERS{};
    // The left poses, then the right ones.
    static constexpr std::array PICTURES{"scratch/left1.png",  "scratch/left2.png",  "scratch/left3.png",
                                         "scratch/left4.png",  "scratch/right1.png", "scratch/right2.png",
                                         "scratch/right3.png", "scratch/right4.png"};
    static constexpr int POSE_PICTURES = 4;
    static_assert(PICTURES.size() == 2 * POSE_PICTURES);
    static constexpr int POSES_SHOWN = 3;

    explicit ScratchEffect(DemoContext& demoContext);
    ~ScratchEffect() override;

    void render(double time, double delta, double progress) override;

private:
    DemoContext* context;
    Helper::Image32 leftPoses[POSE_PICTURES];
    Helper::Image32 rightPoses[POSE_PICTURES];
    int32_t leftPose = 0;
    int32_t rightPose = 0;
    int32_t leftTarget = 0;
    int32_t rightTarget = 0;
    int32_t leftStep = 0;
    int32_t rightStep = 0;
    double lastStep = 0.0;
};
