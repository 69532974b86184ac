#pragma once

#include <string>
#include <vector>

#include "tools/script/FlashReport.h"

namespace Helper {
class Archive;
class Blob;
class Image32;
} // namespace Helper

// check's look at the flashes, about a tenth of the cost of "flashes": the show rendered
// offscreen at FPS frames a second instead of 60, each frame measured on one pixel of each 4 x 4
// box (the rules count the part of the picture that changes, which the sample keeps; a mean
// would not, as a fine pattern's mean hardly moves when it inverts). Transitions are counted in
// seconds, so the rules are the same. What flips with every frame rather than with time is
// rendered at 60: where "invert" draws and nothing before it draws the whole frame, it inverts
// what it inverted the frame before. What it can still miss is a flash shorter than one of its
// frames, which "flashes" finds. What fails is reported with its times and the entries on screen.
//
//     for (const QuickFlashScan::Finding& f : QuickFlashScan::scan(archive, text)) ...
class QuickFlashScan {
public:
    static constexpr int REDUCTION = 4;
    // Enough to count the more than 6 transitions a second that fail: a strobe that flips every
    // frame at 60 flips every frame here too.
    static constexpr int FPS = 12;

    struct OnScreen {
        std::string name;
        double start;
        double end;
        // Of its element in the script text, from 1.
        int line;
        int column;
    };
    struct Finding {
        FlashReport::Stretch stretch;
        std::vector<OnScreen> entries;
    };

    // Renders the script text (free of errors) over archive's pictures; throws as the stage
    // does.
    static std::vector<Finding> scan(Helper::Archive& archive, const Helper::Blob& text);
    struct Span {
        double from;
        double to;
    };
    // Where invert draws over a frame that nothing before it drew whole at that moment, in time
    // order: the stretches rendered at every frame.
    static std::vector<Span> frameByFrame(const std::vector<OnScreen>& entries);
    // Only the failures (FLASH_EXTENDED_FAILURE and worse) of frames, with the entries on
    // screen during each.
    static std::vector<Finding> failures(const std::vector<FlashAnalyser::Frame>& frames,
                                         const std::vector<OnScreen>& entries);
    // The middle pixel of each REDUCTION x REDUCTION box of source into reduced, which is resized
    // to fit.
    static void reduce(const Helper::Image32& source, Helper::Image32& reduced);
    // "luminance failure at 1.00-3.50 s, up to 60 transitions in a second; on screen: stars
    // (line 3, 0-10 s), invert (line 4, 0-10 s)"
    static std::string describe(const Finding& finding);
};
