#pragma once

#include <string>

class Script;
namespace Helper {
class BitmapFont;
class Image;
} // namespace Helper

// The authoring line in the top border: music time as mm:ss.cc, bar and beat when the script
// states a tempo, and the names of the entries active now; above it, for a while, the last
// reload error. Drawn onto the screen image above the frame, or over the frame's first rows
// when the border on show (from row `top` down) is too narrow for a line of text.
class TimeLine {
public:
    // "01:02.34 | 5.2 | tunnel, credits": bar 5, beat 2 (both from 1, four beats a bar); the
    // bar part only with a tempo, each name once in script order.
    static std::string text(double time, const Script& script);
    // Rows the line and the message start at, for a frame placed offsetY rows down and the
    // screen shown from row top.
    static int lineRow(int offsetY, int lineHeight, int top = 0);
    static int messageRow(int offsetY, int lineHeight, int top = 0);

    // Clears the rows of each line across the frame's columns and writes the text, clipped to
    // the frame's width. An empty message draws nothing for it.
    static void draw(Helper::Image& screen, Helper::BitmapFont& font, int offsetX, int offsetY, const std::string& line,
                     const std::string& message, int shownTop = 0);
};
