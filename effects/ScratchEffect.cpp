/*
 * Loads four pictures for each hand and animates both hands toward randomly drawn poses. Once more
 * than a tenth of a second has passed since the last step, each render moves both poses one step
 * and draws a new target for each hand that has arrived. It then blends both current pictures onto
 * the frame.
 */
#include "effects/ScratchEffect.h"

#include <string>

#include "effects/Random.h"
#include "support/Archive.h"
#include "support/BlitterMMX.h"
#include "support/Log.h"

namespace {

int32_t sign(int32_t value) { return (value > 0) - (value < 0); }

// Draws a new target for a hand standing at pose and returns the step toward it.
int32_t chooseTarget(int32_t pose, int32_t& target)
{
    // Targets lie in 0..POSES_SHOWN-1, and steps move one pose at a time toward them, so the pose
    // index never leaves that range.
    target = nextRandom() % ScratchEffect::POSES_SHOWN;
    // A target equal to the pose gives step 0, so that hand rests one tick and then draws again.
    return sign(target - pose);
}

} // namespace

ScratchEffect::ScratchEffect(DemoContext& demoContext) : context(&demoContext)
{
    Helper::log("ScratchEffect::ScratchEffect()", "Loading pictures");
    for (int n = 1; n <= POSE_PICTURES; ++n) {
        demoContext.archive->loadImage(leftPoses[n - 1], PICTURES[n - 1]);
        demoContext.archive->loadImage(rightPoses[n - 1], PICTURES[POSE_PICTURES + n - 1]);
    }
    leftStep = chooseTarget(leftPose, leftTarget);
    rightStep = chooseTarget(rightPose, rightTarget);
}

ScratchEffect::~ScratchEffect() = default;

void ScratchEffect::render(double time, double, double)
{
    // A long gap between renders still moves each hand only one step.
    if (time - lastStep > 0.1) {
        leftPose += leftStep;
        rightPose += rightStep;
        if (leftPose == leftTarget)
            leftStep = chooseTarget(leftPose, leftTarget);
        if (rightPose == rightTarget)
            rightStep = chooseTarget(rightPose, rightTarget);
        lastStep = time;
    }
    Helper::Image32& frame = *context->frame;
    const Helper::Image32& left = leftPoses[leftPose];
    const Helper::Image32& right = rightPoses[rightPose];
    context->blitter->blitClipped(left, *left.getRect(), frame, *frame.getRect(), -64, 0, Helper::BLIT_BLEND);
    context->blitter->blitClipped(right, *right.getRect(), frame, *frame.getRect(), 256, 0, Helper::BLIT_BLEND);
}
