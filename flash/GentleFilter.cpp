#include "flash/GentleFilter.h"

#include <algorithm>

#include "support/Exception.h"

namespace {

// Blend weights run over 0..FULL, FULL being the new frame, searched in steps of STEP (six
// trials a softened frame).
constexpr int FULL = 256;
constexpr int STEP = 4;

void copyPixels(const Helper::Image& from, Helper::Image& to)
{
    const size_t bytes = static_cast<size_t>(from.getWidth()) * sizeof(uint32_t);
    for (int y = 0; y < from.getHeight(); ++y)
        std::copy_n(reinterpret_cast<const uint8_t*>(from.getRow(y)), bytes, reinterpret_cast<uint8_t*>(to.getRow(y)));
}

} // namespace

GentleFilter::GentleFilter() : strict(LUMINANCE_MARGIN, RED_MARGIN) {}

bool GentleFilter::warns(const Helper::Image& candidate, double time)
{
    // A candidate that warns is never taken, so the second measure may be skipped.
    strictMeasured = strict.measure(candidate);
    if (strict.peek(strictMeasured, time).worst() != FLASH_PASS)
        return true;
    exactMeasured = exact.measure(candidate);
    return exact.peek(exactMeasured, time).worst() != FLASH_PASS;
}

void GentleFilter::take(double time)
{
    strict.take(strictMeasured, time);
    exact.take(exactMeasured, time);
}

void GentleFilter::blend(const Helper::Image& frame, int weight)
{
    const int width = frame.getWidth();
    for (int y = 0; y < frame.getHeight(); ++y) {
        const uint32_t* next = frame.getRow(y);
        const uint32_t* before = shown.getRow(y);
        uint32_t* out = target.getRow(y);
        for (int x = 0; x < width; ++x) {
            // Red and blue together under one mask, alpha and green under the other.
            const uint32_t a = before[x], b = next[x];
            const uint32_t redBlue = ((a & 0x00FF00FF) * (FULL - weight) + (b & 0x00FF00FF) * weight) >> 8;
            const uint32_t alphaGreen =
                (((a >> 8) & 0x00FF00FF) * (FULL - weight) + ((b >> 8) & 0x00FF00FF) * weight) >> 8;
            out[x] = (redBlue & 0x00FF00FF) | ((alphaGreen & 0x00FF00FF) << 8);
        }
    }
}

bool GentleFilter::apply(Helper::Image& frame, double showTime)
{
    clock = hasShown ? clock + std::max(0.0, showTime - lastTime) : showTime;
    lastTime = showTime;
    const double time = clock;
    if (!hasShown || frame.getWidth() != shown.getWidth() || frame.getHeight() != shown.getHeight()) {
        if (hasShown)
            throw Helper::Exception("GentleFilter::apply; The frame is %d x %d, the sequence %d x %d", frame.getWidth(),
                                    frame.getHeight(), shown.getWidth(), shown.getHeight());
        shown.resize(frame.getWidth(), frame.getHeight());
        target.resize(frame.getWidth(), frame.getHeight());
        rendered.resize(frame.getWidth(), frame.getHeight());
    }
    softened = false;
    if (!warns(frame, time)) {
        take(time);
        copyPixels(frame, shown);
        hasShown = true;
        return false;
    }
    // The largest step towards the new frame that keeps the last second below the warning
    // level; standing still (weight 0) always does.
    int good = 0, bad = FULL;
    while (bad - good > STEP) {
        const int middle = (good + bad) / 2;
        blend(frame, middle);
        if (warns(target, time))
            bad = middle;
        else
            good = middle;
    }
    blend(frame, good);
    warns(target, time);
    take(time);
    copyPixels(target, shown);
    copyPixels(frame, rendered);
    copyPixels(target, frame);
    softened = true;
    return true;
}

void GentleFilter::restore(Helper::Image& frame)
{
    if (softened)
        copyPixels(rendered, frame);
    softened = false;
}
