#pragma once

#include <memory>

#include "effects/OffscreenStage.h"
#include "flash/GentleFilter.h"

// Still frames as the gentle player shows them: every frame of the stage's runs, from 0 at the
// run's rate, goes through a gentle filter, so the frame runTo leaves at T is the one a viewer
// with Gentle on sees at T after watching from the start, and, like every still, one function
// of T. Attached for its lifetime; the stage's next run starts from 0.
//
//     OffscreenStage stage(*archive);
//     stage.loadScript();
//     GentleStill gentle(stage);
//     if (stage.runTo(50.5)) use(stage.getFrame());
class GentleStill : public OffscreenStage::FrameFilter {
public:
    explicit GentleStill(OffscreenStage& stage);
    ~GentleStill() override;
    GentleStill(const GentleStill&) = delete;
    GentleStill& operator=(const GentleStill&) = delete;

    void restart() override;
    void show(Helper::Image32& frame, double time) override;
    void unshow(Helper::Image32& frame) override;

private:
    OffscreenStage& stage;
    // Remade for every run: the filter remembers the frames it was shown.
    std::unique_ptr<GentleFilter> filter;
};
