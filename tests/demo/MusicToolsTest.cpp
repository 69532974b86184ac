// The loudness meter and the peak limiter the music generator levels its mix with.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "tools/musicgen/LoudnessMeter.h"
#include "tools/musicgen/PeakLimiter.h"

namespace {

constexpr double PI = 3.14159265358979323846;

// Appends seconds of a sine of the given peak amplitude to interleaved stereo.
void appendTone(std::vector<float>& stereo, int rate, double seconds, double frequency, double left, double right)
{
    const size_t frames = static_cast<size_t>(seconds * rate);
    for (size_t i = 0; i < frames; ++i) {
        const double v = std::sin(2.0 * PI * frequency * static_cast<double>(i) / rate);
        stereo.push_back(static_cast<float>(v * left));
        stereo.push_back(static_cast<float>(v * right));
    }
}

// The reference points of the recommendation: a full-scale 997 Hz sine in one channel reads
// -3.01 LUFS, in both 0.0; the weighting is the same at either common sample rate.
TEST(LoudnessMeter, ReadsTheReferenceTonesAtBothRates)
{
    struct Case {
        int rate;
        double frequency, left, right, lufs, tolerance;
    };
    const Case cases[] = {
        {48000, 997, 1.0, 1.0, 0.0, 0.05},
        {44100, 997, 1.0, 1.0, 0.0, 0.05},
        {44100, 997, 1.0, 0.0, -3.01, 0.05},
        {44100, 997, 0.1, 0.1, -20.0, 0.05},
        {44100, 997, 0.01, 0.01, -40.0, 0.05},
        // The head's shelf lifts the treble by about 4 dB; the high pass takes the rumble.
        {44100, 8000, 1.0, 1.0, 3.2, 0.5},
        {44100, 20, 1.0, 1.0, -14.0, 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.frequency << " Hz tone, " << c.left << " / "
                                        << c.right);
        std::vector<float> stereo;
        appendTone(stereo, c.rate, 5.0, c.frequency, c.left, c.right);
        EXPECT_NEAR(LoudnessMeter(c.rate).integrated(stereo), c.lufs, c.tolerance);
    }
}

TEST(LoudnessMeter, GatesOutSilenceAndPassagesFarBelowTheRest)
{
    const int rate = 44100;
    const LoudnessMeter meter(rate);
    std::vector<float> stereo;
    appendTone(stereo, rate, 10.0, 997, 0.1, 0.1); // -20 LUFS
    appendTone(stereo, rate, 10.0, 997, 0.0, 0.0); // silence: under the absolute gate
    // (The blocks that straddle the change hold part of the tone and still count a little;
    // without the gates the reading would be 3 dB lower.)
    EXPECT_NEAR(meter.integrated(stereo), -20.0, 0.1);
    appendTone(stereo, rate, 10.0, 997, 0.01, 0.01); // -40 LUFS: under the relative gate
    EXPECT_NEAR(meter.integrated(stereo), -20.0, 0.1);
    // -26 LUFS passes both gates and pulls the average down.
    appendTone(stereo, rate, 10.0, 997, 0.05, 0.05);
    EXPECT_LT(meter.integrated(stereo), -21.0);
    // A range: only the quiet passage.
    EXPECT_NEAR(meter.integrated(stereo, rate * 20, rate * 10), -40.0, 0.05);

    EXPECT_EQ(meter.integrated(std::vector<float>(2 * rate, 0.0f)), -INFINITY);
    std::vector<float> brief;
    appendTone(brief, rate, 0.3, 997, 1.0, 1.0); // shorter than one 400 ms block
    EXPECT_EQ(meter.integrated(brief), -INFINITY);
}

TEST(LoudnessMeter, SamplePeakIsTheLargestMagnitudeOfTheRange)
{
    std::vector<float> stereo = {0.1f, -0.2f, 0.25f, -0.5f, 0.05f, 0.0f};
    EXPECT_NEAR(LoudnessMeter::samplePeakDb(stereo, 0, 3), 20 * std::log10(0.5), 1e-6);
    EXPECT_NEAR(LoudnessMeter::samplePeakDb(stereo, 2, 1), 20 * std::log10(0.05), 1e-6);
    EXPECT_NEAR(LoudnessMeter::samplePeakDb(stereo, 0, 1), 20 * std::log10(0.2), 1e-6);
    EXPECT_EQ(LoudnessMeter::samplePeakDb(std::vector<float>(8, 0.0f), 0, 4), -INFINITY);
}

TEST(PeakLimiter, HoldsEveryPeakUnderTheCeilingAndLeavesQuietPassagesAlone)
{
    const int window = 100;
    std::vector<float> stereo;
    appendTone(stereo, 44100, 0.2, 220, 0.3, 0.3);
    const size_t quietFrames = stereo.size() / 2;
    // Bursts over the ceiling, one channel louder than the other, and a lone spike at the end.
    appendTone(stereo, 44100, 0.05, 440, 1.4, 0.7);
    appendTone(stereo, 44100, 0.2, 220, 0.3, 0.3);
    appendTone(stereo, 44100, 0.05, 330, 0.5, 2.0);
    stereo.push_back(3.0f);
    stereo.push_back(-3.0f);
    const std::vector<float> original = stereo;

    const float ceiling = 0.8f;
    PeakLimiter(ceiling, window).apply(stereo);
    float largestStep = 0;
    for (size_t i = 0; i < stereo.size(); ++i)
        EXPECT_LE(std::fabs(stereo[i]), ceiling * 1.000001f) << i;
    // The gain starts to fall up to two windows ahead of a peak (a minimum, then a mean).
    for (size_t i = 0; i + 2 * window < quietFrames; ++i) {
        ASSERT_EQ(stereo[2 * i], original[2 * i]) << i; // far from any peak: untouched
    }
    // The same gain on both channels, changing gradually between frames.
    float previousGain = 1;
    for (size_t i = 0; i + 1 < stereo.size() / 2; ++i) {
        if (std::fabs(original[2 * i]) < 0.05f || std::fabs(original[2 * i + 1]) < 0.05f)
            continue;
        const float left = stereo[2 * i] / original[2 * i], right = stereo[2 * i + 1] / original[2 * i + 1];
        EXPECT_NEAR(left, right, 1e-5) << i;
        largestStep = std::max(largestStep, std::fabs(left - previousGain));
        previousGain = left;
    }
    EXPECT_LT(largestStep, 0.05f);
}

} // namespace
