/*
 * Formats and draws the authoring line. text builds the clock, bar and beat, and active names; the
 * row helpers place the line above the frame and the message above the line; draw blanks those
 * rows across the frame's columns before writing. When the shown border lacks room, the rows fall
 * back downward, so both texts stay on screen.
 */
#include "app/TimeLine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "support/BitmapFont.h"
#include "support/Image.h"
#include "support/Rect.h"
#include "support/Show.h"
#include "timeline/Script.h"

namespace {

void clearRows(Helper::Image& screen, int left, int top, int height)
{
    // Clamps the span to the screen on every side, so a frame placed partly off screen clears only
    // its visible part.
    const int right = std::min(left + Show::FRAME_WIDTH, screen.getWidth());
    left = std::max(left, 0);
    const int bottom = std::min(top + height, screen.getHeight());
    top = std::max(top, 0);
    uint8_t* row = reinterpret_cast<uint8_t*>(screen.getPixels()) + static_cast<ptrdiff_t>(top) * screen.getPitch();
    for (int y = top; y < bottom; ++y, row += screen.getPitch())
        std::fill(reinterpret_cast<uint32_t*>(row) + left, reinterpret_cast<uint32_t*>(row) + right, 0u);
}

} // namespace

std::string TimeLine::text(double time, const Script& script)
{
    // Whole hundredths, so 59.999 reads 00:59.99 and never 00:60.00.
    const int64_t hundredths =
        std::isfinite(time) && time > 0.0 ? static_cast<int64_t>(std::min(time, 3.6e8) * 100) : 0;
    char clock[48];
    std::snprintf(clock, sizeof clock, "%02lld:%02lld.%02lld", static_cast<long long>(hundredths / 6000),
                  static_cast<long long>(hundredths / 100 % 60), static_cast<long long>(hundredths % 100));
    std::string line = clock;
    if (script.getTempo() > 0.0) {
        // Beats are counted from the truncated time: 10 seconds at 120 beats a minute is 20 beats,
        // which is bar 6, beat 1.
        const int64_t beats = static_cast<int64_t>(static_cast<double>(hundredths) / 100.0 * script.getTempo() / 60.0);
        line += " | " + std::to_string(beats / 4 + 1) + "." + std::to_string(beats % 4 + 1);
    }
    std::string names;
    std::vector<const std::string*> seen;
    for (const std::unique_ptr<EffectEntry>& entry : script.getEntries()) {
        if (!entry->isActive(time))
            continue;
        // Each name is listed once, in the order it first appears. The pointers refer into the
        // script's entries, which outlive this loop.
        if (std::find_if(seen.begin(), seen.end(), [&](const std::string* n) { return *n == entry->getName(); }) !=
            seen.end())
            continue;
        seen.push_back(&entry->getName());
        names += (names.empty() ? "" : ", ") + entry->getName();
    }
    if (!names.empty())
        line += " | " + names;
    return line;
}

int TimeLine::lineRow(int offsetY, int lineHeight, int top)
{
    // One line height above the frame when that row is at or below top, else top itself: offsetY
    // 64 with height 16 gives row 48, and offsetY 8 gives row 0.
    return offsetY - lineHeight >= top ? offsetY - lineHeight : top;
}

int TimeLine::messageRow(int offsetY, int lineHeight, int top)
{
    const int line = lineRow(offsetY, lineHeight, top);
    // A line above the time line when there is room, else the row just below it: with height 16,
    // offsetY 64 puts the message at 32, and offsetY 20 puts the line at 4 and the message at 20.
    return line - lineHeight >= top ? line - lineHeight : line + lineHeight;
}

void TimeLine::draw(Helper::Image& screen, Helper::BitmapFont& font, int offsetX, int offsetY, const std::string& line,
                    const std::string& message, int shownTop)
{
    const int height = font.getCellHeight();
    auto write = [&](int top, const std::string& words) {
        clearRows(screen, offsetX, top, height);
        // The clip is trusted by the blit: it stays inside the screen.
        const int left = std::max(offsetX, 0);
        const Helper::Rect clip{left, top, std::min(Show::FRAME_WIDTH, screen.getWidth() - left),
                                std::min(height, screen.getHeight() - top)};
        // A row wholly below the screen, or a frame wholly right of it, gives an empty clip, and
        // no text is written.
        if (clip.width <= 0 || clip.height <= 0)
            return;
        // The text starts four pixels in from the frame's left edge.
        font.drawText(screen, offsetX + 4, top, words, &clip);
    };
    if (!line.empty())
        write(lineRow(offsetY, height, shownTop), line);
    if (!message.empty())
        write(messageRow(offsetY, height, shownTop), message);
}
