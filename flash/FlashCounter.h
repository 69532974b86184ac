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
        // Accumulated change that makes a transition.
        double threshold;
        // The darker state of a transition must lie below this; infinity: no condition.
        double darkerBelow;
        // Part of the picture (0..1) that must move with a frame's change for it to count.
        double minimumArea;
    };
    static constexpr Rule LUMINANCE{0.1, 0.8, 0.25};
    static constexpr Rule RED{20.0, std::numeric_limits<double>::infinity(), 0.25};

    // Transitions in a second above which a frame fails; from WARNING_TRANSITIONS on it warns.
    static constexpr int FAILURE_ABOVE = 6;
    static constexpr int WARNING_TRANSITIONS = 4;
    // More than this long at the warning level within EXTENDED_WINDOW seconds is an extended failure.
    static constexpr double EXTENDED_LIMIT = 4.0;
    static constexpr double EXTENDED_WINDOW = 5.0;
    static constexpr double COUNT_WINDOW = 1.0;

    // What one frame did against the one before, as the analyser measured it.
    struct Change {
        // Part of the picture (0..1) that moved in the direction of the net change.
        double area = 0.0;
        // Mean change of that part, signed; 0 when nothing moved.
        double change = 0.0;
        // Mean level of that part before and after the frame.
        double levelBefore = 0.0;
        double levelAfter = 0.0;
    };

    struct Verdict {
        // The change accumulated in the current run of same-sign changes, signed.
        double accumulated = 0.0;
        // Transitions in the second that ends with this frame, this frame's included.
        int transitions = 0;
        // Whether this frame completed a transition.
        bool transition = false;
        FlashResult result = FLASH_PASS;
    };

    explicit FlashCounter(const Rule& rule);

    // Takes the frame shown at time (seconds, later than the previous frame's).
    Verdict add(const Change& change, double time);
    // What add would answer, leaving the counter as it is.
    Verdict peek(const Change& change, double time) const;

private:
    Rule rule;
    // The current run: its sign (0 before the first change), accumulated change, the level it
    // started from and whether it has already made its transition.
    int runSign = 0;
    double accumulated = 0.0;
    double runStart = 0.0;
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
