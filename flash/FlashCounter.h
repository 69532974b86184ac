#pragma once

#include <deque>
#include <limits>

// The verdict for one kind of flash at one frame.
enum FlashResult {
    FLASH_PASS = 0,
    FLASH_WARNING = 1,
    FLASH_EXTENDED_FAILURE = 2,
    FLASH_FAILURE = 3,
};

// One kind of flash (luminance or red): frame-to-frame changes of the same sign accumulated
// into transitions, the transitions of the last second counted, and the verdict per frame.
//
//     FlashCounter luminance(FlashCounter::LUMINANCE);
//     FlashCounter::Verdict verdict = luminance.add(change, time);
class FlashCounter {
public:
    struct Rule {
        // Change that makes a transition: of the frame's accumulated net change, and of every
        // pixel of the part that must change.
        double threshold;
        // A pixel's darker state must lie below this; infinity: no condition.
        double darkerBelow;
        // Part of the picture (0..1) whose pixels must each have changed by the threshold since
        // the run began.
        double minimumArea;
        // Frame changes smaller than this neither add to a run nor end it, so a codec's rounding
        // does not break a ramp.
        double steady;
        // Seconds over which transitions are counted.
        double window;
    };
    static constexpr Rule LUMINANCE{0.1, 0.8, 0.25, 0.01, 1.0};
    static constexpr Rule RED{20.0, std::numeric_limits<double>::infinity(), 0.25, 2.0, 1.0};

    // Transitions in a second above which a frame fails; from WARNING_TRANSITIONS on it warns.
    static constexpr int FAILURE_ABOVE = 6;
    static constexpr int WARNING_TRANSITIONS = 4;
    // More than this long at the warning level within EXTENDED_WINDOW seconds is an extended failure.
    static constexpr double EXTENDED_LIMIT = 4.0;
    static constexpr double EXTENDED_WINDOW = 5.0;

    // What one frame did, as the analyser measured it.
    struct Change {
        // Mean change of the pixels that moved in the direction of the net change, signed; 0
        // when nothing moved.
        double change = 0.0;
        // Part of the picture (0..1) whose pixels have changed by the threshold in the run's
        // direction since the run began (this frame's own run, see direction()).
        double area = 0.0;
    };

    struct Verdict {
        // The change accumulated in the current run of same-sign changes, signed.
        double accumulated = 0.0;
        // Transitions in the window (a second) that ends with this frame, this frame's included.
        int transitions = 0;
        // Whether this frame completed a transition.
        bool transition = false;
        FlashResult result = FLASH_PASS;
    };

    explicit FlashCounter(const Rule& rule);

    const Rule& getRule() const { return rule; }
    // The direction of the run once a frame with this change is taken: 1 brighter or redder,
    // -1 the other way, 0 none yet; and whether that frame begins a new run.
    int direction(double change) const;
    bool beginsRun(double change) const { return direction(change) != runSign; }

    // Takes the frame shown at time (seconds, later than the previous frame's).
    Verdict add(const Change& change, double time);
    // What add would answer, leaving the counter as it is.
    Verdict peek(const Change& change, double time) const;

private:
    Rule rule;
    // The current run: its sign (0 before the first change), accumulated change and whether it
    // has already made its transition.
    int runSign = 0;
    double accumulated = 0.0;
    bool counted = false;

    bool started = false;
    double previousTime = 0.0;
    std::deque<double> transitionTimes;
    // Frames at the warning level or above within the extended window: time and duration.
    struct Stretch {
        double time;
        double duration;
    };
    std::deque<Stretch> warningFrames;
    double warningSeconds = 0.0;
};
