/*
 * Reports export progress as one rewritten line on a terminal or as plain lines elsewhere, each
 * throttled by its own period. update records the latest count and writes only once the period
 * since the last report has passed; finish clears the terminal line or writes the last unreported
 * figures, then the summary.
 */
#include "tools/export/ProgressLine.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::chrono::milliseconds TERMINAL_PERIOD{250};
constexpr std::chrono::seconds PLAIN_PERIOD{5};

std::string clockText(double seconds)
{
    // Rounded to whole seconds, negatives as zero: 125.4 gives "2:05", 3725 gives "1:02:05".
    const long whole = std::lround(std::max(0.0, seconds));
    char text[32];
    if (whole >= 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / 3600, whole / 60 % 60, whole % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

} // namespace

// total is at least 1, so the percentage never divides by zero; lastShown starts at start, so the
// first report waits a full period.
ProgressLine::ProgressLine(std::FILE* out, bool isTerminal, long totalFrames, Clock::time_point start)
    : stream(out), terminal(isTerminal), total(std::max(1L, totalFrames)), started(start), lastShown(start)
{}

std::string ProgressLine::describe(long done, double seconds) const
{
    const double rate = seconds > 0.0 ? done / seconds : 0.0;
    char text[128];
    // The percentage truncates and is computed in long long so done * 100 stays in range: 1 of 3
    // frames shows 33%.
    std::snprintf(text, sizeof text, "%3ld%%  frame %ld/%ld  %.1f fps  %s left",
                  static_cast<long>(static_cast<long long>(done) * 100 / total), done, total, rate,
                  rate > 0.0 ? clockText((total - done) / rate).c_str() : "?:??");
    return text;
}

void ProgressLine::update(long done, Clock::time_point now)
{
    latest = done;
    if (now - lastShown < (terminal ? std::chrono::duration_cast<Clock::duration>(TERMINAL_PERIOD)
                                    : std::chrono::duration_cast<Clock::duration>(PLAIN_PERIOD)))
        return;
    lastShown = now;
    const std::string text = describe(done, std::chrono::duration<double>(now - started).count());
    if (terminal) {
        // Pad over the longer line before it; no terminal codes needed.
        const int pad = static_cast<int>(lastLength > text.size() ? lastLength - text.size() : 0);
        std::fprintf(stream, "\r%s%*s", text.c_str(), pad, "");
        lastLength = text.size();
    } else {
        std::fprintf(stream, "%s\n", text.c_str());
        // Only plain lines set lastReported, which finish compares against.
        lastReported = done;
    }
    std::fflush(stream);
}

void ProgressLine::finish(Clock::time_point now)
{
    const double seconds = std::chrono::duration<double>(now - started).count();
    // Spaces over the last line, then back to its start, so the summary begins on a clean line.
    if (terminal && lastLength > 0)
        std::fprintf(stream, "\r%*s\r", static_cast<int>(lastLength), "");
    // A log of an export shorter than the period would otherwise hold no percentage at all.
    if (!terminal && lastReported != latest)
        std::fprintf(stream, "%s\n", describe(latest, seconds).c_str());
    std::fprintf(stream, "%ld frames in %s (%.1f fps)\n", total, clockText(seconds).c_str(),
                 seconds > 0.0 ? total / seconds : 0.0);
    std::fflush(stream);
}
