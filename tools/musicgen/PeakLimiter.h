#pragma once

#include <vector>

// Holds the peaks of interleaved stereo under a ceiling with a look-ahead gain that falls
// smoothly before a peak and rises again after it, the same gain on both channels so the
// stereo image stays put.
class PeakLimiter {
public:
    // window: frames over which the gain moves (about 5 ms keeps clicks out of the kick).
    PeakLimiter(float ceilingLevel, int windowFrames);

    void apply(std::vector<float>& stereo) const;

private:
    float ceiling;
    int window;
};
