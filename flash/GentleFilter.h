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
//     show(stage.getFrame());
//     gentle.restore(stage.getFrame());
class GentleFilter {
public:
    // Stricter than the rules the analyser judges by, so that scaling and a video codec's
    // rounding do not carry a softened frame over the line: smaller changes over a smaller part,
    // counted over a longer window (a transition found earlier under the smaller threshold stays
    // counted while the same transition under the real one would still be). A frame passes when
    // it passes both these and the rules themselves.
    static constexpr FlashCounter::Rule LUMINANCE_MARGIN{0.07, 0.85, 0.2, FlashCounter::LUMINANCE.steady, 1.25};
    static constexpr FlashCounter::Rule RED_MARGIN{14.0, FlashCounter::RED.darkerBelow, 0.2, FlashCounter::RED.steady,
                                                   1.25};

    GentleFilter();

    // Takes the frame shown at time; changes it in place only when it has to be softened, and
    // says whether it was. A time before the last one (a seek back, a loop) counts as no time
    // passing: the viewer's own clock runs on.
    bool apply(Helper::Image& frame, double time);
    // Puts the frame as rendered back once the softened one has been shown: effects that draw
    // over the last frame must go on from what they drew, or frames after a softened stretch
    // would differ from the normal render.
    void restore(Helper::Image& frame);

private:
    // target = shown + (frame - shown) * weight / 256, every channel.
    void blend(const Helper::Image& frame, int weight);
    // Whether showing candidate now would reach the warning level under either rule.
    bool warns(const Helper::Image& candidate, double time);
    void take(double time);

    FlashAnalyser strict;
    FlashAnalyser exact;
    FlashAnalyser::Measurement strictMeasured, exactMeasured;
    // The frame last shown, and the blend being tried.
    Helper::Image32 shown;
    Helper::Image32 target;
    // The frame as rendered, while the frame holds its softened form.
    Helper::Image32 rendered;
    bool softened = false;
    bool hasShown = false;
    double lastTime = 0.0;
    double clock = 0.0;
};
