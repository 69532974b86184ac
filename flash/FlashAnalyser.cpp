/*
 * Turns frames into flash figures for two FlashCounters, one for luminance and one for saturated
 * red. measure decodes every pixel through one shared sRGB-to-linear table into each Kind's
 * measured buffer, finds the frame's mean change against previous, and counts the changed area
 * from the run's starting frame. take stores that starting frame when a new run begins, swaps
 * measured into previous and advances the counters. take uses whatever measure stored last, so it
 * must follow the measure that produced its argument; peek in between changes nothing. The first
 * frame fixes the size for the whole sequence.
 */
#include "flash/FlashAnalyser.h"

#include <array>
#include <cmath>

#include "support/Exception.h"
#include "support/Image.h"

namespace {

// Relative luminance weights of linear red, green and blue.
constexpr float WEIGHT_RED = 0.2126f;
constexpr float WEIGHT_GREEN = 0.7152f;
constexpr float WEIGHT_BLUE = 0.0722f;
// Red counts as saturated from this share of R + G + B on; its measure is (R - G - B) times this.
constexpr float SATURATED_RED_SHARE = 0.8f;
constexpr float RED_SCALE = 320.0f;

// sRGB channel byte to linear light, 0..1.
const std::array<float, 256>& linearTable()
{
    // Built once, on first use, as a function-local static.
    static const std::array<float, 256> table = [] {
        std::array<float, 256> values{};
        for (int i = 0; i < 256; ++i) {
            const double c = i / 255.0;
            // Byte 10: 0.039 ≤ 0.04045 gives 0.00304. Byte 128: ((0.502 + 0.055) / 1.055)^2.4 ≈
            // 0.216.
            values[i] = static_cast<float>(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
        }
        return values;
    }();
    return table;
}

inline float luminance(const std::array<float, 256>& linear, uint32_t pixel)
{
    // Reads the channels of 0xAARRGGBB and skips alpha. The weights sum to 1, so white gives 1.
    return WEIGHT_RED * linear[(pixel >> 16) & 0xFF] + WEIGHT_GREEN * linear[(pixel >> 8) & 0xFF] +
           WEIGHT_BLUE * linear[pixel & 0xFF];
}

inline float red(const std::array<float, 256>& linear, uint32_t pixel)
{
    const float r = linear[(pixel >> 16) & 0xFF];
    const float g = linear[(pixel >> 8) & 0xFF];
    const float b = linear[pixel & 0xFF];
    const float sum = r + g + b;
    // Worked example: linear (0.9, 0.1, 0.1) has sum 1.1, and 0.9 ≥ 0.88, so the measure is 0.7 ×
    // 320 = 224. Pure red gives the maximum of 320.
    if (sum <= 0.0f || r < SATURATED_RED_SHARE * sum)
        return 0.0f;
    const float measure = (r - g - b) * RED_SCALE;
    return measure > 0.0f ? measure : 0.0f;
}

// Sums of the pixels that moved up and of those that moved down.
struct Movement {
    double upSum = 0.0, downSum = 0.0;
    long up = 0, down = 0;

    void add(float before, float after, float noise)
    {
        const float difference = after - before;
        // Changes within ±noise count in neither direction; downSum collects the magnitudes of the
        // falls.
        if (difference > noise) {
            upSum += difference;
            ++up;
        } else if (difference < -noise) {
            downSum -= difference;
            ++down;
        }
    }

    // The mean change of the pixels that moved with the net change.
    double change() const
    {
        // Worked example: three pixels up by 0.1 and one down by 0.05 give net 0.25, divided over
        // the 3 rising pixels, about 0.083.
        const double net = upSum - downSum;
        if (net > 0.0 && up > 0)
            return net / static_cast<double>(up);
        if (net < 0.0 && down > 0)
            return net / static_cast<double>(down);
        return 0.0;
    }
};

} // namespace

FlashAnalyser::FlashAnalyser() : FlashAnalyser(FlashCounter::LUMINANCE, FlashCounter::RED) {}

FlashAnalyser::FlashAnalyser(const FlashCounter::Rule& luminanceRule, const FlashCounter::Rule& redRule)
    : luminance(luminanceRule), red(redRule)
{
    luminance.noise = LUMINANCE_NOISE;
    red.noise = RED_NOISE;
}

float FlashAnalyser::luminanceOf(uint32_t pixel) { return ::luminance(linearTable(), pixel); }

float FlashAnalyser::redOf(uint32_t pixel) { return ::red(linearTable(), pixel); }

FlashAnalyser::Frame FlashAnalyser::add(const Helper::Image& frame, double time) { return take(measure(frame), time); }

FlashAnalyser::Measurement FlashAnalyser::measure(const Helper::Image& frame)
{
    const int frameWidth = frame.getWidth();
    const int frameHeight = frame.getHeight();
    if (frameWidth <= 0 || frameHeight <= 0)
        throw Helper::Exception("FlashAnalyser::measure; Empty frame (%d x %d)", frameWidth, frameHeight);
    // A width of 0 means no frame has been measured yet. The first frame sizes all six buffers.
    if (width == 0) {
        width = frameWidth;
        height = frameHeight;
        const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
        for (Kind* kind : {&luminance, &red}) {
            kind->previous.resize(pixels);
            kind->measured.resize(pixels);
            kind->runStart.resize(pixels);
        }
    } else if (frameWidth != width || frameHeight != height) {
        throw Helper::Exception("FlashAnalyser::measure; The frame is %d x %d, the sequence %d x %d", frameWidth,
                                frameHeight, width, height);
    }

    const std::array<float, 256>& linear = linearTable();
    Movement luminanceMoves, redMoves;
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = frame.getRow(y);
        const size_t first = static_cast<size_t>(y) * static_cast<size_t>(width);
        float* lumaOut = luminance.measured.data() + first;
        float* redOut = red.measured.data() + first;
        for (int x = 0; x < width; ++x) {
            lumaOut[x] = ::luminance(linear, row[x]);
            redOut[x] = ::red(linear, row[x]);
        }
        // For the first frame only the values are stored, so both changes stay 0.
        if (!hasPrevious)
            continue;
        const float* lumaBefore = luminance.previous.data() + first;
        const float* redBefore = red.previous.data() + first;
        for (int x = 0; x < width; ++x) {
            luminanceMoves.add(lumaBefore[x], lumaOut[x], LUMINANCE_NOISE);
            redMoves.add(redBefore[x], redOut[x], RED_NOISE);
        }
    }
    Measurement measurement;
    measurement.luminance.change = luminanceMoves.change();
    measurement.luminance.area = changedArea(luminance, measurement.luminance.change);
    measurement.red.change = redMoves.change();
    measurement.red.area = changedArea(red, measurement.red.change);
    return measurement;
}

double FlashAnalyser::changedArea(const Kind& kind, double change) const
{
    // The counter still holds the state before this frame, so a change below steady keeps the
    // current run's sign.
    const int sign = kind.counter.direction(change);
    if (!hasPrevious || sign == 0)
        return 0.0;
    // A frame that begins a run measures from the frame before it.
    const std::vector<float>& start = kind.counter.beginsRun(change) ? kind.previous : kind.runStart;
    const FlashCounter::Rule& rule = kind.counter.getRule();
    const float threshold = static_cast<float>(rule.threshold);
    const float darkerBelow = static_cast<float>(rule.darkerBelow);
    const size_t pixels = kind.measured.size();
    const float* before = start.data();
    const float* after = kind.measured.data();
    size_t changed = 0;
    if (sign > 0) {
        for (size_t i = 0; i < pixels; ++i)
            changed += after[i] - before[i] >= threshold && before[i] < darkerBelow;
    } else {
        for (size_t i = 0; i < pixels; ++i)
            changed += before[i] - after[i] >= threshold && after[i] < darkerBelow;
    }
    // pixels is never 0, since measure rejects empty frames.
    return static_cast<double>(changed) / static_cast<double>(pixels);
}

FlashAnalyser::Frame FlashAnalyser::peek(const Measurement& measurement, double time) const
{
    Frame result;
    result.time = time;
    result.change = measurement;
    // The counters' peek works on copies, so nothing here changes.
    result.luminance = luminance.counter.peek(measurement.luminance, time);
    result.red = red.counter.peek(measurement.red, time);
    return result;
}

void FlashAnalyser::take(Kind& kind, const FlashCounter::Change& change, bool afterFirst)
{
    // Must copy before the swap, which overwrites previous with this frame.
    if (afterFirst && kind.counter.beginsRun(change.change))
        kind.runStart = kind.previous;
    // measured then holds stale values until the next measure overwrites all of them.
    kind.previous.swap(kind.measured);
}

FlashAnalyser::Frame FlashAnalyser::take(const Measurement& measurement, double time)
{
    // The kinds go first because beginsRun reads the counter's run sign, which counter.add would
    // already have changed.
    take(luminance, measurement.luminance, hasPrevious);
    take(red, measurement.red, hasPrevious);
    Frame result;
    result.time = time;
    result.change = measurement;
    result.luminance = luminance.counter.add(measurement.luminance, time);
    result.red = red.counter.add(measurement.red, time);
    // Set last, so that the first take stores no runStart.
    hasPrevious = true;
    return result;
}
