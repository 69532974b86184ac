#pragma once

#include <cstdint>

#include "support/Image32.h"
#include "timeline/DemoContext.h"
#include "timeline/Effect.h"

// Two hands scratching records: every tenth of a second each steps one pose toward a randomly
// drawn target pose, and draws a new target when it arrives.
class ScratchEffect : public Effect {
public:
    static constexpr const char* NAME = "scratch";
    static constexpr int POSE_PICTURES = 4;
    static constexpr int POSES_SHOWN = 3;

    explicit ScratchEffect(DemoContext& context);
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
