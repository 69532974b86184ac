#pragma once

#include <cstdint>
#include <vector>

#include "flash/FlashCounter.h"

namespace Helper {
class Image;
} // namespace Helper

// Measures how a sequence of frames flashes, frame by frame: relative luminance (sRGB decoded
// to linear light) and saturated red. A frame's change is the mean change of the pixels that
// moved with its net change; changes of one sign make a run, and the run makes a transition once
// its accumulated change reaches the threshold while a large enough part of the picture has
// changed by the threshold since the run began. Transitions are counted over the last second.
//
//     FlashAnalyser analyser;
//     for (each frame at time t) report(analyser.add(frame, t));
//
// Frames may have any size, the same for the whole sequence; pixels are 0xAARRGGBB, alpha is
// ignored.
class FlashAnalyser {
public:
    // Pixel changes smaller than these are a codec's rounding, not a change of the picture.
    static constexpr float LUMINANCE_NOISE = 0.004f;
    static constexpr float RED_NOISE = 1.0f;

    // What a frame does against the one before, both kinds; measured but not yet taken.
    struct Measurement {
        FlashCounter::Change luminance;
        FlashCounter::Change red;
    };

    // One frame's figures and verdicts.
    struct Frame {
        double time = 0.0;
        Measurement change;
        FlashCounter::Verdict luminance;
        FlashCounter::Verdict red;
        // The worse of the two results.
        FlashResult worst() const { return luminance.result > red.result ? luminance.result : red.result; }
    };

    FlashAnalyser();
    // With other rules (the gentle filter keeps a margin below the real ones).
    FlashAnalyser(const FlashCounter::Rule& luminance, const FlashCounter::Rule& red);

    // Measures and takes the frame shown at time (seconds, after the previous frame's).
    // Throws Helper::Exception when its size differs from the first frame's or is empty.
    Frame add(const Helper::Image& frame, double time);

    // The same in steps, so a caller may try candidates first: measure keeps the frame's
    // values aside, peek tells what taking them would give, take takes the last measured frame.
    Measurement measure(const Helper::Image& frame);
    Frame peek(const Measurement& measurement, double time) const;
    Frame take(const Measurement& measurement, double time);

    // The relative luminance of an 8-bit sRGB channel triple, 0..1; the red measure of one
    // pixel, 0..320 (0 unless red is saturated).
    static float luminanceOf(uint32_t pixel);
    static float redOf(uint32_t pixel);

private:
    // One kind's counter and values per pixel, row after row: of the last taken frame, of the
    // last measured one, and of the frame before the current run began.
    struct Kind {
        explicit Kind(const FlashCounter::Rule& rule) : counter(rule) {}
        FlashCounter counter;
        std::vector<float> previous, measured, runStart;
        float noise;
    };
    // The part of the picture that has changed by the threshold since the run began, once a
    // frame with this change is taken.
    double changedArea(const Kind& kind, double change) const;
    // afterFirst: a frame was taken before this one.
    static void take(Kind& kind, const FlashCounter::Change& change, bool afterFirst);

    Kind luminance;
    Kind red;
    int width = 0;
    int height = 0;
    bool hasPrevious = false;
};
