/*
 * Attaches itself to the stage as frame filter for its lifetime and passes each frame through a
 * GentleFilter that restart replaces.
 */
#include "flash/GentleStill.h"

GentleStill::GentleStill(OffscreenStage& offscreenStage)
    : stage(offscreenStage), filter(std::make_unique<GentleFilter>())
{
    stage.setFrameFilter(this);
}

GentleStill::~GentleStill() { stage.setFrameFilter(nullptr); }

void GentleStill::restart() { filter = std::make_unique<GentleFilter>(); }

void GentleStill::show(Helper::Image32& frame, double time) { filter->apply(frame, time); }

// Puts the rendered frame back only when the last show softened it.
void GentleStill::unshow(Helper::Image32& frame) { filter->restore(frame); }
