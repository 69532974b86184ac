/*
 * Finds flash failures more cheaply than "flashes". scan renders the script offscreen and maps
 * each entry to its element's line and column. It then steps time in strides of the coarse rate,
 * switching to every 60 fps frame inside the spans frameByFrame picks out. Each frame is shrunk by
 * reduce before FlashAnalyser measures it. failures keeps only the FlashReport stretches that
 * reach extended failure, together with the entries on screen, and describe turns one finding into
 * a line of text.
 */
#include "tools/script/QuickFlashScan.h"

#include <algorithm>
#include <cstdio>

#include "effects/InvertEffect.h"
#include "effects/OffscreenStage.h"
#include "support/Blob.h"
#include "support/Image32.h"
#include "support/XmlParser.h"
#include "timeline/EffectEntry.h"
#include "timeline/Script.h"
#include "tools/script/EffectReference.h"

namespace {

// Formats one double into a 32-byte buffer.
std::string number(const char* pattern, double value)
{
    char text[32];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

} // namespace

void QuickFlashScan::reduce(const Helper::Image32& source, Helper::Image32& reduced)
{
    // Integer division drops partial boxes at the edges: a width of 1366 gives 341 columns, and
    // the last 2 source columns are never sampled.
    const int width = source.getWidth() / REDUCTION;
    const int height = source.getHeight() / REDUCTION;
    if (reduced.getWidth() != width || reduced.getHeight() != height)
        reduced.resize(width, height);
    // One pixel of each box, not their mean: a fine pattern that inverts flips every pixel, while
    // its mean hardly moves.
    constexpr int AT = REDUCTION / 2;
    for (int y = 0; y < height; ++y) {
        // Samples source row y * 4 + 2 and column x * 4 + 2, which always lie inside the source
        // because y < height and x < width.
        const uint32_t* in = source.getRow(y * REDUCTION + AT) + AT;
        uint32_t* out = reduced.getRow(y);
        for (int x = 0; x < width; ++x, in += REDUCTION)
            out[x] = *in;
    }
}

std::vector<QuickFlashScan::Span> QuickFlashScan::frameByFrame(const std::vector<OnScreen>& entries)
{
    // The times where what draws changes, and between two of them whether invert draws over a
    // frame left as it was.
    std::vector<double> edges;
    for (const OnScreen& entry : entries) {
        edges.push_back(entry.start);
        edges.push_back(entry.end);
    }
    // Equal edges produce empty intervals, which the from < to test skips; that test also skips
    // NaN.
    std::sort(edges.begin(), edges.end());
    std::vector<Span> spans;
    for (size_t i = 0; i + 1 < edges.size(); ++i) {
        const double from = edges[i];
        const double to = edges[i + 1];
        if (!(from < to))
            continue;
        bool covered = false;
        bool flips = false;
        // Entries draw in the order they stand.
        for (const OnScreen& entry : entries) {
            // No edge lies inside an interval, so the entries active at its start are active for
            // the whole of it.
            if (!(entry.start <= from && from < entry.end))
                continue;
            const EffectReference::Guide* guide = EffectReference::guide(entry.name);
            if (guide && guide->coversFrame)
                covered = true;
            else if (entry.name == InvertEffect::NAME && !covered)
                flips = true;
        }
        if (!flips)
            continue;
        // Consecutive flipping intervals touch (to == from) and are joined. For invert at 2-4 s
        // and 4-6 s this gives one span of 2-6 s.
        if (!spans.empty() && spans.back().to >= from)
            spans.back().to = to;
        else
            spans.push_back({from, to});
    }
    return spans;
}

std::vector<QuickFlashScan::Finding> QuickFlashScan::failures(const std::vector<FlashAnalyser::Frame>& frames,
                                                              const std::vector<OnScreen>& entries)
{
    std::vector<Finding> found;
    for (const FlashReport::Stretch& stretch : FlashReport::stretches(frames)) {
        // Warnings and plain passes are dropped; only extended failure and failure remain.
        if (stretch.worst < FLASH_EXTENDED_FAILURE)
            continue;
        Finding finding{stretch, {}};
        for (const OnScreen& entry : entries) {
            // The same overlap rule that the report uses: start at or before the stretch's end,
            // and end after its start.
            if (entry.start <= stretch.to && entry.end > stretch.from)
                finding.entries.push_back(entry);
        }
        found.push_back(std::move(finding));
    }
    return found;
}

std::vector<QuickFlashScan::Finding> QuickFlashScan::scan(Helper::Archive& archive, const Helper::Blob& text)
{
    OffscreenStage stage(archive);
    // The stage keeps the script it read, and script refers to it for the rest of the scan.
    stage.getScriptSlot() = stage.readScript(text);
    Script& script = *stage.getScript();
    // The entries' places: the script made one entry per effect element, in document order.
    std::vector<OnScreen> entries;
    {
        Helper::XmlParser parser;
        parser.parseXml(text);
        Helper::XmlParser::IteratorConst element = parser.begin("effect");
        for (const std::unique_ptr<EffectEntry>& entry : script.getEntries()) {
            // Line and column stay 0 when no element is left to match an entry.
            Helper::XmlParser::Position where{0, 0};
            if (++element)
                where = Helper::XmlParser::position(text, element->getOffset());
            entries.push_back({entry->getName(), entry->getStart(), entry->getEnd(), where.line, where.column});
        }
    }
    FlashAnalyser analyser;
    std::vector<FlashAnalyser::Frame> frames;
    Helper::Image32 reduced;
    const std::vector<Span> fine = frameByFrame(entries);
    size_t next = 0;
    // Whole steps of the full rate, so the times are those a run at 60 draws.
    const long stride = FlashReport::FPS / FPS;
    for (long n = 0;;) {
        const double time = static_cast<double>(n) / FlashReport::FPS;
        if (!script.update(time))
            break;
        reduce(stage.getFrame(), reduced);
        frames.push_back(analyser.add(reduced, time));
        // Time only grows, so spans that have already ended are passed once and never looked at
        // again.
        while (next < fine.size() && fine[next].to <= time)
            ++next;
        // Single frames begin as soon as the next span starts within one coarse step. For a span
        // from 2.05 s: at n = 115 the test is 1.917 + 0.083 < 2.05, so n steps 5; at n = 120 it is
        // 2.0 + 0.083 ≥ 2.05, so n steps 1.
        const bool everyFrame = next < fine.size() && fine[next].from <= time + 1.0 / FPS;
        n += everyFrame ? 1 : stride;
    }
    return failures(frames, entries);
}

std::string QuickFlashScan::describe(const Finding& finding)
{
    const FlashReport::Stretch& stretch = finding.stretch;
    std::string text = std::string(stretch.red ? "red " : "luminance ") + FlashReport::resultName(stretch.worst) +
                       " at " + number("%.2f", stretch.from) + "-" + number("%.2f", stretch.to) + " s, up to " +
                       std::to_string(stretch.mostTransitions) + " transitions in a second";
    for (size_t i = 0; i < finding.entries.size(); ++i) {
        const OnScreen& entry = finding.entries[i];
        // The first entry is introduced with "; on screen: " and each later one follows a comma.
        text += (i == 0 ? "; on screen: " : ", ") + entry.name + " (line " + std::to_string(entry.line) + ", " +
                number("%g", entry.start) + "-" + number("%g", entry.end) + " s)";
    }
    return text;
}
