#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/Image32.h"

class Script;
namespace Helper {
class BitmapFont;
} // namespace Helper

// One picture of a timeline: the song's waveform along the time axis, one lane per effect name
// with its entries as bars and its trigger firings as ticks, seconds (and bars of the script's
// tempo, when it states one) marked along the top. Drawn as pixels or as SVG text with the
// same geometry.
//
//     ScriptChart chart(script, songSeconds);
//     chart.setWaveform(Waveform::peaks(mp3, chart.plotWidth(), chart.secondsPerColumn()));
//     Helper::Image32 picture;
//     chart.render(picture, &font);
class ScriptChart {
public:
    static constexpr int WIDTH = 1200;
    static constexpr int LEFT = 96; // lane names
    static constexpr int RIGHT = 8;
    static constexpr int AXIS_HEIGHT = 24;
    static constexpr int WAVE_HEIGHT = 64;
    static constexpr int LANE_HEIGHT = 20;
    static constexpr int BAR_INSET = 3;
    static constexpr int BOTTOM = 8;
    // At most this many firings of one trigger are drawn, and firings that fall in one pixel
    // column of a lane are one mark, so a chart holds at most a tick and a bar a column and
    // lane, however many entries and firings the script has.
    static constexpr int MAX_TICKS = 512;
    // Labelled seconds stand at least this many columns apart (every 10 s, else 100 s...).
    static constexpr int LABEL_SPACING = 40;

    static constexpr uint32_t BACKGROUND = 0xFF1C1C24;
    static constexpr uint32_t LANE_SHADE = 0xFF24242E;
    static constexpr uint32_t GRID = 0xFF3A3A48;
    static constexpr uint32_t SECOND_MARK = 0xFF9090A0;
    static constexpr uint32_t BAR_MARK = 0xFFE0A040;
    static constexpr uint32_t WAVE = 0xFF5A8AC0;
    static constexpr uint32_t TICK = 0xFFFFFFFF;

    struct Interval {
        double start;
        double end;
    };
    struct Lane {
        std::string name;
        std::vector<Interval> bars;
        // Firing times in seconds of music: the first found in each plot column.
        std::vector<double> ticks;
    };

    // songLength: seconds, negative when unknown; the time axis covers the longer of song and script.
    ScriptChart(const Script& script, double songLength);

    // One peak (0..1) per plot column, as Waveform::peaks gives them.
    void setWaveform(std::vector<float> columnPeaks) { peaks = std::move(columnPeaks); }

    const std::vector<Lane>& getLanes() const { return lanes; }
    double getDuration() const { return duration; }
    static constexpr int plotWidth() { return WIDTH - LEFT - RIGHT; }
    double secondsPerColumn() const { return duration / plotWidth(); }
    int height() const { return laneTop(lanes.size()) + BOTTOM; }
    // Column of a time; times outside the axis are held to its ends.
    int timeToX(double seconds) const;
    // First row of a lane.
    static int laneTop(size_t lane) { return AXIS_HEIGHT + WAVE_HEIGHT + 4 + static_cast<int>(lane) * LANE_HEIGHT; }
    static uint32_t laneColour(size_t lane);

    // Draws into image (resized to WIDTH x height()); labels only when a font is given.
    void render(Helper::Image32& image, Helper::BitmapFont* font) const;
    std::string svg() const;

private:
    // mark(seconds, column, labelled) for the seconds marked along the axis.
    template <typename Mark>
    void forEachSecondMark(Mark mark) const;
    // mark(column) for each column that holds the start of a bar of the tempo.
    template <typename Mark>
    void forEachBarMark(Mark mark) const;
    // The lane's bars as column spans [left, right), those sharing a column merged.
    std::vector<std::pair<int, int>> barColumns(const Lane& lane) const;
    static std::string secondsLabel(double seconds);

    std::vector<Lane> lanes;
    std::vector<float> peaks;
    double duration = 1.0;
    double tempo = 0.0;
};
