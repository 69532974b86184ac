#pragma once

#include "flash/FlashAnalyser.h"
#include "support/Image32.h"

// The gentle way to watch: where the next frame would complete a transition that brings the
// last second to the warning level (four transitions), the frame is replaced by the blend of
// the frame shown before and the new one that stops short of it. Every other frame is left
// exactly as rendered. The player and the exporter both call it where a frame leaves the
// timeline, before anything is drawn over it.
//
//     GentleFilter gentle;
//     script.update(t);
//     gentle.apply(stage.getFrame(), t);
class GentleFilter {
public:
    // Softer than the rules the analyser judges by, so that scaling and a video codec's
    // rounding do not carry a softened frame over the line.
    static constexpr FlashCounter::Rule LUMINANCE_MARGIN{0.07, FlashCounter::LUMINANCE.darkerBelow,
                                                         FlashCounter::LUMINANCE.minimumArea};
    static constexpr FlashCounter::Rule RED_MARGIN{14.0, FlashCounter::RED.darkerBelow, FlashCounter::RED.minimumArea};

    GentleFilter();

    // Takes the frame shown at time (after the previous one's); changes it in place only when
    // it has to be softened, and says whether it was.
    bool apply(Helper::Image& frame, double time);

private:
    // target = shown + (frame - shown) * weight / 256, every channel.
    void blend(const Helper::Image& frame, int weight);
    static bool warns(const FlashAnalyser::Frame& result);

    FlashAnalyser analyser;
    // The frame last shown, and the blend being tried.
    Helper::Image32 shown;
    Helper::Image32 target;
    bool hasShown = false;
};
