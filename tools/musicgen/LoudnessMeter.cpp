/*
 * Measures the loudness and peak level of interleaved stereo floats. The constructor turns two
 * analogue filter prototypes into biquad coefficients for the meter's rate. integrated runs both
 * filters in series over each channel, sums the squared output into 100 ms steps, groups the steps
 * into 400 ms blocks and gates those blocks twice. samplePeakDb is static and reads the raw
 * samples, with no filtering.
 */
#include "tools/musicgen/LoudnessMeter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double PI = 3.14159265358979323846;

double toLufs(double meanSquare)
{
    // A mean square of 1 gives -0.691; zero maps to -infinity, so a silent block never passes a
    // gate.
    return meanSquare > 0 ? -0.691 + 10.0 * std::log10(meanSquare) : -std::numeric_limits<double>::infinity();
}

} // namespace

LoudnessMeter::LoudnessMeter(int sampleRate) : rate(sampleRate)
{
    // The recommendation lists coefficients for 48 kHz only; these analogue prototypes give the
    // same filters there and the matching ones at any other rate (bilinear transform).
    {
        const double f0 = 1681.974450955533, gain = 3.999843853973347, q = 0.7071752369554196;
        // k is the prewarped frequency of the bilinear transform; every coefficient is divided by
        // a0 so the recurrence's own output term keeps a weight of 1.
        const double k = std::tan(PI * f0 / rate);
        const double vh = std::pow(10.0, gain / 20.0);
        const double vb = std::pow(vh, 0.4996667741545416);
        const double a0 = 1.0 + k / q + k * k;
        shelf = {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
                 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
    }
    {
        const double f0 = 38.13547087602444, q = 0.5003270373238773;
        const double k = std::tan(PI * f0 / rate);
        const double a0 = 1.0 + k / q + k * k;
        highPass = {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
    }
}

double LoudnessMeter::integrated(const std::vector<float>& stereo, size_t first, size_t count) const
{
    const size_t frames = stereo.size() / 2;
    // Out-of-range first and count are clamped to the frames present, so any pair is accepted and
    // can at worst measure nothing.
    first = std::min(first, frames);
    count = std::min(count, frames - first);
    // Sums of squares of the K-weighted signal per 100 ms step, both channels added (each
    // channel's weight is 1 for left and right).
    const size_t step = static_cast<size_t>(rate) / 10;
    // Only whole steps are measured; trailing frames that do not fill 100 ms are ignored.
    std::vector<double> steps(count / step, 0.0);
    for (int channel = 0; channel < 2; ++channel) {
        // The filter history starts at zero again for each channel.
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0, z1 = 0, z2 = 0;
        for (size_t i = 0; i < steps.size() * step; ++i) {
            const double x = stereo[2 * (first + i) + channel];
            // The shelf output y is the high pass's input, so y1 and y2 serve both filters.
            const double y = shelf.b0 * x + shelf.b1 * x1 + shelf.b2 * x2 - shelf.a1 * y1 - shelf.a2 * y2;
            const double z =
                highPass.b0 * y + highPass.b1 * y1 + highPass.b2 * y2 - highPass.a1 * z1 - highPass.a2 * z2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            z2 = z1;
            z1 = z;
            steps[i / step] += z * z;
        }
    }
    std::vector<double> blocks; // mean square per 400 ms block
    // A block starts at every step, so neighbouring blocks share three steps; fewer than four
    // steps give no blocks and -infinity.
    for (size_t j = 0; j + 4 <= steps.size(); ++j)
        blocks.push_back((steps[j] + steps[j + 1] + steps[j + 2] + steps[j + 3]) / (4.0 * static_cast<double>(step)));

    auto gatedMean = [&](double threshold) {
        double sum = 0;
        size_t kept = 0;
        for (double block : blocks)
            if (toLufs(block) > threshold) {
                sum += block;
                ++kept;
            }
        // Returns 0 when no block is above the threshold.
        return kept ? sum / static_cast<double>(kept) : 0.0;
    };
    const double absolute = gatedMean(-70.0);
    if (absolute <= 0)
        return -std::numeric_limits<double>::infinity();
    // Relative gate: if the absolute-gated mean is -20 LUFS, only blocks above -30 LUFS are
    // averaged.
    return toLufs(gatedMean(std::max(-70.0, toLufs(absolute) - 10.0)));
}

double LoudnessMeter::samplePeakDb(const std::vector<float>& stereo, size_t first, size_t count)
{
    // The range is clamped to the buffer in the same way as in integrated.
    const size_t end = std::min(stereo.size(), 2 * (first + count));
    float peak = 0;
    for (size_t i = std::min(2 * first, end); i < end; ++i)
        peak = std::max(peak, std::fabs(stereo[i]));
    return peak > 0 ? 20.0 * std::log10(peak) : -std::numeric_limits<double>::infinity();
}
