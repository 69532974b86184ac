#include "tools/script/ScriptChart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "support/BitmapFont.h"
#include "timeline/Script.h"

namespace {

constexpr uint32_t PALETTE[] = {0xFFD05050, 0xFF50B060, 0xFF5080E0, 0xFFD0A030, 0xFFA060D0,
                                0xFF40B0B0, 0xFFE07030, 0xFF90B040, 0xFFD060A0, 0xFF7090B0};

// Fills the rectangle [left, right) x [top, bottom), clipped to the image.
void fill(Helper::Image32& image, int left, int top, int right, int bottom, uint32_t colour)
{
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, image.getWidth());
    bottom = std::min(bottom, image.getHeight());
    uint8_t* row = reinterpret_cast<uint8_t*>(image.getPixels()) + static_cast<ptrdiff_t>(top) * image.getPitch();
    for (int y = top; y < bottom; ++y, row += image.getPitch())
        std::fill(reinterpret_cast<uint32_t*>(row) + left, reinterpret_cast<uint32_t*>(row) + right, colour);
}

// A peak (0..1) as the wave's extent in pixels either side of its middle line.
int peakPixels(float peak)
{
    constexpr int reach = ScriptChart::WAVE_HEIGHT / 2 - 1;
    return static_cast<int>(std::clamp(peak, 0.0f, 1.0f) * static_cast<float>(reach));
}

std::string rgb(uint32_t colour)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", colour & 0xFFFFFF);
    return text;
}

// Names come from the script: they are escaped, never markup.
std::string escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// The widest character of the SVG's 11-pixel monospace font, rounded up.
constexpr int SVG_CHARACTER_WIDTH = 7;

// The smallest of first, 10 first, 100 first... that spans at least `pixels` columns.
double stepOf(double first, double secondsPerColumn, double pixels)
{
    double step = first;
    while (step / secondsPerColumn < pixels && std::isfinite(step))
        step *= 10.0;
    return step;
}

} // namespace

template <typename Mark>
void ScriptChart::forEachSecondMark(Mark mark) const
{
    // Every second, a long mark with a label and a grid line every ten; on a long axis, every
    // ten (hundred...) seconds, so that marks stay a column and labels a label's width apart.
    const double step = stepOf(1.0, secondsPerColumn(), 1.0);
    const double labelStep = stepOf(10.0, secondsPerColumn(), LABEL_SPACING);
    for (double n = 0; n * step <= duration; ++n) {
        const double s = n * step;
        mark(s, timeToX(s), std::fmod(s, labelStep) == 0.0);
    }
}

template <typename Mark>
void ScriptChart::forEachBarMark(Mark mark) const
{
    if (!(tempo > 0.0))
        return;
    const double bar = 240.0 / tempo;
    int last = -1;
    for (int n = 0; n * bar <= duration && n < 100000; ++n) {
        const int x = timeToX(n * bar);
        if (x != last)
            mark(x);
        last = x;
    }
}

std::vector<std::pair<int, int>> ScriptChart::barColumns(const Lane& lane) const
{
    std::vector<std::pair<int, int>> spans;
    spans.reserve(lane.bars.size());
    for (const Interval& bar : lane.bars) {
        const int x = timeToX(bar.start);
        spans.emplace_back(x, std::max(timeToX(bar.end), x + 1));
    }
    std::sort(spans.begin(), spans.end());
    // Bars sharing a column are drawn as one: the same pixels, one rectangle.
    std::vector<std::pair<int, int>> merged;
    for (const auto& span : spans) {
        if (!merged.empty() && span.first < merged.back().second)
            merged.back().second = std::max(merged.back().second, span.second);
        else
            merged.push_back(span);
    }
    return merged;
}

ScriptChart::ScriptChart(const Script& script, double songLength) : tempo(script.getTempo())
{
    duration = std::max({script.getLength(), songLength, 1.0});
    // Lanes in order of first appearance, found by name in constant time however many there are.
    std::unordered_map<std::string, size_t> laneOf;
    // The plot columns each lane has a tick in.
    std::vector<std::vector<bool>> columns;
    for (const std::unique_ptr<EffectEntry>& entry : script.getEntries()) {
        const auto [found, added] = laneOf.try_emplace(entry->getName(), lanes.size());
        if (added) {
            lanes.push_back(Lane{entry->getName(), {}, {}});
            columns.emplace_back();
        }
        Lane* lane = &lanes[found->second];
        if (!(entry->getStart() < entry->getEnd()))
            continue;
        lane->bars.push_back({entry->getStart(), entry->getEnd()});
        std::vector<bool>& marked = columns[found->second];
        marked.resize(plotWidth());
        for (const EffectTrigger& trigger : entry->getTriggers()) {
            const int firings = std::min(trigger.getRepeat(), MAX_TICKS);
            const double first = entry->getStart() + trigger.getStart();
            const double delay = trigger.getDelay();
            for (int k = 0; k < firings; ++k) {
                // A firing due before the entry starts happens on its first frame.
                const double at = std::max(entry->getStart(), first + k * delay);
                if (!(std::isfinite(at) && at < entry->getEnd()))
                    continue;
                // One mark per column: a firing in a marked one changes no pixel.
                const size_t column = static_cast<size_t>(timeToX(at) - LEFT);
                if (!marked[column])
                    lane->ticks.push_back(at);
                marked[column] = true;
                // The other firings in this column change nothing either: on to the one before
                // the next column's first (one early, against rounding).
                if (delay > 0.0) {
                    const double next =
                        std::ceil((static_cast<double>(column + 1) * secondsPerColumn() - first) / delay);
                    if (next - 2 > k)
                        k = static_cast<int>(std::min(next - 2, static_cast<double>(firings)));
                }
            }
        }
    }
}

uint32_t ScriptChart::laneColour(size_t lane) { return PALETTE[lane % std::size(PALETTE)]; }

std::string ScriptChart::secondsLabel(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.0fs", seconds);
    return text;
}

int ScriptChart::timeToX(double seconds) const
{
    const double clamped = std::clamp(std::isnan(seconds) ? 0.0 : seconds, 0.0, duration);
    return LEFT + std::min(static_cast<int>(clamped / duration * plotWidth()), plotWidth() - 1);
}

void ScriptChart::render(Helper::Image32& image, Helper::BitmapFont* font) const
{
    const int bottom = height();
    image.resize(WIDTH, bottom);
    fill(image, 0, 0, WIDTH, bottom, BACKGROUND);
    for (size_t i = 0; i < lanes.size(); i += 2)
        fill(image, 0, laneTop(i), WIDTH, laneTop(i + 1), LANE_SHADE);

    // Seconds along the top with grid lines at the labelled ones; bars of the tempo below them.
    forEachSecondMark([&](double s, int x, bool labelled) {
        fill(image, x, 0, x + 1, labelled ? 8 : 4, SECOND_MARK);
        if (labelled) {
            fill(image, x, AXIS_HEIGHT, x + 1, bottom, GRID);
            if (font) {
                // A label that would pass the right edge stands left of its mark.
                const std::string label = secondsLabel(s);
                const int width = font->getTextWidth(label);
                font->drawText(image, x + 2 + width <= WIDTH ? x + 2 : x - 1 - width, 0, label, nullptr);
            }
        }
    });
    forEachBarMark([&](int x) { fill(image, x, AXIS_HEIGHT - 6, x + 1, AXIS_HEIGHT, BAR_MARK); });

    const int middle = AXIS_HEIGHT + WAVE_HEIGHT / 2;
    for (size_t column = 0; column < peaks.size() && column < static_cast<size_t>(plotWidth()); ++column) {
        const int half = peakPixels(peaks[column]);
        const int x = LEFT + static_cast<int>(column);
        fill(image, x, middle - half, x + 1, middle + half + 1, WAVE);
    }

    for (size_t i = 0; i < lanes.size(); ++i) {
        const int top = laneTop(i);
        for (const auto& [left, right] : barColumns(lanes[i]))
            fill(image, left, top + BAR_INSET, right, top + LANE_HEIGHT - BAR_INSET, laneColour(i));
        for (double tick : lanes[i].ticks) {
            const int x = timeToX(tick);
            fill(image, x, top + 1, x + 1, top + LANE_HEIGHT - 1, TICK);
        }
        if (font) {
            const Helper::Rect names{0, top, LEFT - 4, LANE_HEIGHT};
            font->drawText(image, 4, top + 2, lanes[i].name, &names);
        }
    }
}

std::string ScriptChart::svg() const
{
    const int bottom = height();
    std::string out = R"(<svg xmlns="http://www.w3.org/2000/svg" width=")" + std::to_string(WIDTH) + "\" height=\"" +
                      std::to_string(bottom) + "\" font-family=\"monospace\" font-size=\"11\">\n";
    auto rect = [&](int x, int y, int w, int h, uint32_t colour) {
        out += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" + std::to_string(w) +
               "\" height=\"" + std::to_string(h) + "\" fill=\"" + rgb(colour) + "\"/>\n";
    };
    auto line = [&](int x, int top, int end, uint32_t colour) {
        out += "<line x1=\"" + std::to_string(x) + ".5\" y1=\"" + std::to_string(top) + "\" x2=\"" + std::to_string(x) +
               ".5\" y2=\"" + std::to_string(end) + "\" stroke=\"" + rgb(colour) + "\"/>\n";
    };
    auto text = [&](int x, int y, const std::string& words, uint32_t colour) {
        out += "<text x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" fill=\"" + rgb(colour) + "\">" +
               escaped(words) + "</text>\n";
    };
    auto endingText = [&](int x, int y, const std::string& words, uint32_t colour) {
        out += "<text x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" fill=\"" + rgb(colour) +
               R"(" text-anchor="end">)" + escaped(words) + "</text>\n";
    };
    rect(0, 0, WIDTH, bottom, BACKGROUND);
    for (size_t i = 0; i < lanes.size(); i += 2)
        rect(0, laneTop(i), WIDTH, LANE_HEIGHT, LANE_SHADE);
    forEachSecondMark([&](double s, int x, bool labelled) {
        line(x, 0, labelled ? 8 : 4, SECOND_MARK);
        if (labelled) {
            line(x, AXIS_HEIGHT, bottom, GRID);
            // A label that would pass the right edge ends at its mark instead.
            const std::string label = secondsLabel(s);
            if (x + 2 + SVG_CHARACTER_WIDTH * static_cast<int>(label.size()) <= WIDTH)
                text(x + 2, 16, label, SECOND_MARK);
            else
                endingText(x - 1, 16, label, SECOND_MARK);
        }
    });
    forEachBarMark([&](int x) { line(x, AXIS_HEIGHT - 6, AXIS_HEIGHT, BAR_MARK); });
    if (!peaks.empty()) {
        // The outline as one polygon: upper edge left to right, lower edge back.
        const int middle = AXIS_HEIGHT + WAVE_HEIGHT / 2;
        const size_t columns = std::min(peaks.size(), static_cast<size_t>(plotWidth()));
        std::string points;
        for (size_t c = 0; c < columns; ++c)
            points +=
                std::to_string(LEFT + static_cast<int>(c)) + "," + std::to_string(middle - peakPixels(peaks[c])) + " ";
        for (size_t c = columns; c-- > 0;)
            points += std::to_string(LEFT + static_cast<int>(c)) + "," +
                      std::to_string(middle + 1 + peakPixels(peaks[c])) + " ";
        out += "<polygon points=\"" + points + "\" fill=\"" + rgb(WAVE) + "\"/>\n";
    }
    for (size_t i = 0; i < lanes.size(); ++i) {
        const int top = laneTop(i);
        for (const auto& [left, right] : barColumns(lanes[i]))
            rect(left, top + BAR_INSET, right - left, LANE_HEIGHT - 2 * BAR_INSET, laneColour(i));
        for (double tick : lanes[i].ticks)
            line(timeToX(tick), top + 1, top + LANE_HEIGHT - 1, TICK);
        text(4, top + 14, lanes[i].name, 0xFFE0E0E0);
    }
    out += "</svg>\n";
    return out;
}
