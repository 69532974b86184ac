#include "tools/musicgen/PeakLimiter.h"

#include <algorithm>
#include <cmath>
#include <deque>

PeakLimiter::PeakLimiter(float ceilingLevel, int windowFrames)
    : ceiling(ceilingLevel), window(std::max(1, windowFrames))
{}

void PeakLimiter::apply(std::vector<float>& stereo) const
{
    const long frames = static_cast<long>(stereo.size() / 2);
    std::vector<float> wanted(static_cast<size_t>(frames));
    for (long i = 0; i < frames; ++i) {
        const float peak = std::max(std::fabs(stereo[2 * i]), std::fabs(stereo[2 * i + 1]));
        wanted[i] = peak > ceiling ? ceiling / peak : 1.0f;
    }
    // Smallest wanted gain within `window` frames on either side...
    std::vector<float> lowest(static_cast<size_t>(frames));
    std::deque<long> candidates;
    for (long i = 0, next = 0; i < frames; ++i) {
        for (; next < frames && next <= i + window; ++next) {
            while (!candidates.empty() && wanted[candidates.back()] >= wanted[next])
                candidates.pop_back();
            candidates.push_back(next);
        }
        while (candidates.front() < i - window)
            candidates.pop_front();
        lowest[i] = wanted[candidates.front()];
    }
    // ...averaged over the same span: every value averaged for a peak's frame is at most its
    // wanted gain, so the peak lands under the ceiling, and the gain ramps instead of stepping.
    auto lowestAt = [&](long k) { return k >= 0 && k < frames ? static_cast<double>(lowest[k]) : 1.0; };
    double sum = 0;
    for (long k = -window; k <= window; ++k)
        sum += lowestAt(k);
    const double span = 2.0 * window + 1;
    for (long i = 0; i < frames; ++i) {
        // The minimum guards against rounding in the running sum.
        const float gain = std::min(static_cast<float>(sum / span), wanted[i]);
        stereo[2 * i] *= gain;
        stereo[2 * i + 1] *= gain;
        sum += lowestAt(i + window + 1) - lowestAt(i - window);
    }
}
