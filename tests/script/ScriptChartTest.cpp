#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "support/BitmapFont.h"
#include "support/Image32.h"
#include "support/XmlParser.h"
#include "timeline/Script.h"
#include "tools/script/ScriptChart.h"

namespace {

// Two lanes: tunnel (2-6 s with firings at 3, 4, 5 s, and 8-9 s) and grid (0-10 s); a song of
// 20 s at 120 beats a minute, so a bar is 2 s. Columns: x(t) = 96 + trunc(t / 20 * 1096).
const char* const SMALL = "<script tempo=\"120\">"
                          "<effect name=\"tunnel\" start=\"2\" end=\"6\">"
                          "<trigger name=\"fade\" value=\"1\" start=\"1\" repeat=\"3\" delay=\"1\"/>"
                          "<trigger name=\"fade\" value=\"1\" start=\"-1\"/>"
                          "<trigger name=\"fade\" value=\"1\" start=\"4\"/></effect>"
                          "<effect name=\"grid\" start=\"0\" end=\"10\"/>"
                          "<effect name=\"tunnel\" start=\"8\" end=\"9\"/>"
                          "</script>";

struct Fixture {
    explicit Fixture(const std::string& text, double song = 20.0)
    {
        parser.parseXml(Helper::Blob(text.data(), static_cast<int32_t>(text.size())));
        script = std::make_unique<Script>(parser);
        chart = std::make_unique<ScriptChart>(*script, song);
    }
    Helper::XmlParser parser;
    std::unique_ptr<Script> script;
    std::unique_ptr<ScriptChart> chart;
};

TEST(ScriptChart, LanesHoldTheEntriesAndTheFirings)
{
    Fixture f(SMALL);
    const ScriptChart& chart = *f.chart;
    ASSERT_EQ(chart.getLanes().size(), 2u);
    EXPECT_EQ(chart.getLanes()[0].name, "tunnel");
    EXPECT_EQ(chart.getLanes()[1].name, "grid");
    ASSERT_EQ(chart.getLanes()[0].bars.size(), 2u);
    EXPECT_EQ(chart.getLanes()[0].bars[1].start, 8.0);
    // start -1 fires on the entry's first frame; start 4 would be at its end and never fires.
    EXPECT_EQ(chart.getLanes()[0].ticks, (std::vector<double>{3.0, 4.0, 5.0, 2.0}));
    EXPECT_TRUE(chart.getLanes()[1].ticks.empty());
    EXPECT_EQ(chart.getDuration(), 20.0);
    const std::pair<double, int> columns[] = {{0.0, 96},    {2.0, 205}, {3.0, 260}, {10.0, 644},
                                              {20.0, 1191}, {-5, 96},   {99, 1191}};
    for (const auto& [time, x] : columns)
        EXPECT_EQ(chart.timeToX(time), x) << time;
}

TEST(ScriptChart, PixelsShowBarsTicksMarksAndWaveform)
{
    Fixture f(SMALL);
    ScriptChart& chart = *f.chart;
    std::vector<float> peaks(ScriptChart::plotWidth(), 0.0f);
    peaks[100] = 1.0f;
    chart.setWaveform(peaks);
    Helper::Image32 image;
    chart.render(image, nullptr);
    ASSERT_EQ(image.getWidth(), ScriptChart::WIDTH);
    ASSERT_EQ(image.getHeight(), ScriptChart::laneTop(2) + ScriptChart::BOTTOM);
    auto at = [&](int x, int y) { return image.getPixels()[y * image.getWidth() + x]; };

    const int tunnel = ScriptChart::laneTop(0); // 92
    const int grid = ScriptChart::laneTop(1);
    EXPECT_EQ(tunnel, 92);
    struct Probe {
        const char* what;
        int x;
        int y;
        uint32_t colour;
    };
    const Probe probes[] = {
        {"tunnel bar", 230, tunnel + 10, ScriptChart::laneColour(0)},
        {"tunnel bar's edge", 204, tunnel + 10, ScriptChart::LANE_SHADE},
        {"tick at 3 s above the bar", 260, tunnel + 1, ScriptChart::TICK},
        {"tick at 3 s over the bar", 260, tunnel + 10, ScriptChart::TICK},
        {"beside the tick", 261, tunnel + 1, ScriptChart::LANE_SHADE},
        {"tick on the first frame", 205, tunnel + 18, ScriptChart::TICK},
        {"no tick at 6 s", 424, tunnel + 1, ScriptChart::LANE_SHADE},
        {"gap between the entries", 500, tunnel + 10, ScriptChart::LANE_SHADE},
        {"second tunnel bar", 96 + 438 + 10, tunnel + 10, ScriptChart::laneColour(0)},
        {"grid bar", 100, grid + 10, ScriptChart::laneColour(1)},
        {"grid lane is not shaded", 700, grid + 10, ScriptChart::BACKGROUND},
        {"ten-second grid line", 644, tunnel + 10, ScriptChart::GRID},
        {"ten-second grid line, grid lane end", 644, grid + 1, ScriptChart::GRID},
        {"second mark at 3 s", 260, 2, ScriptChart::SECOND_MARK},
        {"long mark at 10 s", 644, 6, ScriptChart::SECOND_MARK},
        {"short mark at 3 s", 260, 6, ScriptChart::BACKGROUND},
        {"bar mark at 4 s", 315, ScriptChart::AXIS_HEIGHT - 1, ScriptChart::BAR_MARK},
        {"no bar mark at 3 s", 260, ScriptChart::AXIS_HEIGHT - 1, ScriptChart::BACKGROUND},
        {"waveform peak top", 196, ScriptChart::AXIS_HEIGHT + 1, ScriptChart::WAVE},
        {"waveform peak bottom", 196, ScriptChart::AXIS_HEIGHT + 62, ScriptChart::WAVE},
        {"silence keeps the middle row", 197, ScriptChart::AXIS_HEIGHT + 32, ScriptChart::WAVE},
        {"silence", 197, ScriptChart::AXIS_HEIGHT + 31, ScriptChart::BACKGROUND},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(at(p.x, p.y), p.colour) << p.what;
}

TEST(ScriptChart, SvgHasTheSameGeometryAndEscapesNames)
{
    Fixture f(SMALL);
    const std::string svg = f.chart->svg();
    EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1200\" height=\"140\"", 0), 0u);
    const char* const parts[] = {
        "<rect x=\"205\" y=\"95\" width=\"219\" height=\"14\" fill=\"#D05050\"/>",
        "<line x1=\"260.5\" y1=\"93\" x2=\"260.5\" y2=\"111\" stroke=\"#FFFFFF\"/>",
        "<rect x=\"96\" y=\"115\" width=\"548\" height=\"14\" fill=\"#50B060\"/>",
        "<text x=\"4\" y=\"106\" fill=\"#E0E0E0\">tunnel</text>",
        "<line x1=\"315.5\" y1=\"18\" x2=\"315.5\" y2=\"24\" stroke=\"#E0A040\"/>",
    };
    for (const char* part : parts)
        EXPECT_NE(svg.find(part), std::string::npos) << part;
    EXPECT_EQ(svg.find("<polygon"), std::string::npos) << "no waveform was given";

    Fixture odd("<script><effect name=\"a&amp;lt;b\" end=\"3\"/><effect name=\"q'<&>\" end=\"4\"/></script>", -1.0);
    const std::string escaped = odd.chart->svg();
    EXPECT_NE(escaped.find(">a&amp;lt;b</text>"), std::string::npos);
    EXPECT_NE(escaped.find(">q'&lt;&amp;&gt;</text>"), std::string::npos);
    EXPECT_EQ(odd.chart->getDuration(), 4.0);
}

// However many entries and firings, a chart holds at most a tick and a bar per pixel column
// and lane: firings and overlapping bars in one column are one mark, so the SVG stays small.
TEST(ScriptChart, MarksInOneColumnAreOne)
{
    struct Case {
        const char* what;
        int entries;
        std::string entry; // START and END stand for the entry's times
        size_t ticks;      // in the first lane
        size_t rects;      // bars of the first lane in the SVG
    };
    const std::string firing512 = "<trigger name=\"fade\" value=\"1\" repeat=\"512\" delay=\"0.001\"/>";
    const Case cases[] = {
        // 20 s over 1096 columns: 0.0182 s a column; 512 firings 1 ms apart span 29 columns.
        {"one trigger firing 512 times", 1, "<effect name=\"tunnel\" start=\"0\" end=\"20\">" + firing512 + "</effect>",
         29, 1},
        {"10,000 entries, each firing 512 times", 10000,
         "<effect name=\"tunnel\" start=\"0\" end=\"20\">" + firing512 + "</effect>", 29, 1},
        {"entries 2 ms apart", 10000, "<effect name=\"grid\" start=\"START\" end=\"END\"/>", 0, 1},
    };
    for (const Case& c : cases) {
        std::string text = "<script>";
        for (int i = 0; i < c.entries; ++i) {
            std::string entry = c.entry;
            const auto put = [&](const char* slot, double value) {
                const size_t at = entry.find(slot);
                if (at != std::string::npos)
                    entry.replace(at, std::strlen(slot), std::to_string(value));
            };
            put("START", 0.002 * i);
            put("END", 0.002 * i + 0.5);
            text += entry;
        }
        Fixture f(text + "</script>");
        const ScriptChart& chart = *f.chart;
        ASSERT_EQ(chart.getLanes().size(), 1u) << c.what;
        EXPECT_EQ(chart.getLanes()[0].ticks.size(), c.ticks) << c.what;
        EXPECT_EQ(chart.getLanes()[0].bars.size(), static_cast<size_t>(c.entries)) << c.what;
        const std::string svg = chart.svg();
        size_t rects = 0;
        for (size_t at = svg.find("fill=\"#D05050\""); at != std::string::npos;
             at = svg.find("fill=\"#D05050\"", at + 1))
            ++rects;
        EXPECT_EQ(rects, c.rects) << c.what;
        EXPECT_LT(svg.size(), 64u * 1024) << c.what;
        // One tick line per marked column.
        size_t lines = 0;
        for (size_t at = svg.find("stroke=\"#FFFFFF\""); at != std::string::npos;
             at = svg.find("stroke=\"#FFFFFF\"", at + 1))
            ++lines;
        EXPECT_EQ(lines, c.ticks) << c.what;
    }
}

// On a long axis the seconds are marked every ten (hundred...) seconds, a column apart at
// least, and labelled a label's width apart: the number of marks does not grow with the time.
TEST(ScriptChart, LongAxesKeepTheirMarksApart)
{
    struct Case {
        double end;
        int marks;    // short and long
        int labelled; // long, with a label
    };
    const Case cases[] = {
        {20.0, 21, 3},        // every second, labels at 0, 10, 20
        {600.0, 601, 7},      // a second is 1.8 columns; labels every 100 s
        {2000000.0, 201, 21}, // every 10,000 s; labels every 100,000 s
    };
    for (const Case& c : cases) {
        Fixture f("<script><effect name=\"grid\" start=\"0\" end=\"" + std::to_string(c.end) + "\"/></script>", -1.0);
        const std::string svg = f.chart->svg();
        int marks = 0;
        int labelled = 0;
        for (size_t at = svg.find("stroke=\"#9090A0\""); at != std::string::npos;
             at = svg.find("stroke=\"#9090A0\"", at + 1)) {
            ++marks;
            labelled += svg.compare(svg.rfind("y2=\"", at) + 4, 2, "8\"") == 0 ? 1 : 0;
        }
        EXPECT_EQ(marks, c.marks) << c.end;
        EXPECT_EQ(labelled, c.labelled) << c.end;
    }
}

// The last second label stands left of its mark when it would pass the picture's right edge;
// the others right of theirs. SMALL's song ends at 20 s, whose mark is the last column.
TEST(ScriptChart, TimeLabelsStayInsideThePicture)
{
    Fixture f(SMALL);
    const int last = f.chart->timeToX(20.0);
    ASSERT_EQ(last, ScriptChart::WIDTH - ScriptChart::RIGHT - 1);

    const std::string svg = f.chart->svg();
    EXPECT_NE(
        svg.find("<text x=\"" + std::to_string(f.chart->timeToX(10.0) + 2) + "\" y=\"16\" fill=\"#9090A0\">10s</text>"),
        std::string::npos);
    EXPECT_NE(svg.find("<text x=\"" + std::to_string(last - 1) +
                       "\" y=\"16\" fill=\"#9090A0\" text-anchor=\"end\">20s</text>"),
              std::string::npos)
        << svg;

    // A font of solid 8 x 8 cells: every label is ink from end to end.
    Helper::Image32 glyphs(128, 128);
    std::fill_n(glyphs.getPixels(), 128 * 128, 0xFFFFFFFFu);
    Helper::BitmapFont font;
    font.load(glyphs, 2, "solid");
    Helper::Image32 image;
    f.chart->render(image, &font);
    const int width = font.getTextWidth("20s");
    auto inked = [&](int x) { return image.getRow(2)[x] != ScriptChart::BACKGROUND; };
    // Left of the last mark, ending just before it; the 10 s label right of its own.
    EXPECT_TRUE(inked(last - 1 - width));
    EXPECT_TRUE(inked(last - 2));
    EXPECT_FALSE(inked(last - 2 - width));
    EXPECT_TRUE(inked(f.chart->timeToX(10.0) + 2));
    EXPECT_FALSE(inked(f.chart->timeToX(10.0) - 1));
}

} // namespace
