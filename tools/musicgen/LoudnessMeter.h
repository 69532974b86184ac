#pragma once

#include <cstddef>
#include <vector>

// Programme loudness of interleaved stereo as ITU-R BS.1770-4 defines it: K-weighting (a high
// shelf for the head, a high pass below 40 Hz), mean square over 400 ms blocks overlapping by
// 75 %, an absolute gate at -70 LUFS and a relative gate 10 LU below the loudness of what the
// absolute gate kept.
class LoudnessMeter {
public:
    explicit LoudnessMeter(int sampleRate);

    // Integrated loudness in LUFS of frames [first, first + count) of the stereo samples;
    // -infinity when no block passes the gates (silence, or less than 400 ms).
    double integrated(const std::vector<float>& stereo, size_t first, size_t count) const;
    double integrated(const std::vector<float>& stereo) const { return integrated(stereo, 0, stereo.size() / 2); }

    // Largest absolute sample of frames [first, first + count), in dBFS (-infinity for silence).
    static double samplePeakDb(const std::vector<float>& stereo, size_t first, size_t count);

private:
    struct Biquad {
        double b0, b1, b2, a1, a2;
    };
    int rate;
    Biquad shelf;
    Biquad highPass;
};
