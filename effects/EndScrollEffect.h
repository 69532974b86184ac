#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "effects/TriggerWord.h"
#include "support/BitmapFont.h"
#include "support/Image32.h"
#include "support/Show.h"
#include "timeline/DemoContext.h"
#include "timeline/Effect.h"

// One line of text scrolling right to left on a translucent band bent as if wrapped around a
// curved surface, with an opaque yellow border above and below; the band bobs over the frame.
// The "text" trigger replaces the line.
class EndScrollEffect : public Effect {
public:
    static constexpr const char* NAME = "endscroll";
    // The trigger words the effect understands and the pictures it reads.
    static constexpr TriggerWord TEXT{"text", TriggerWord::TEXT, {}, "replaces the scrolling text by the value"};
    static constexpr std::array TRIGGERS{TEXT};
    static constexpr std::array PICTURES{"system/font.tga"};
    static constexpr int BAND_WIDTH = Show::FRAME_WIDTH;
    static constexpr int BAND_HEIGHT = 70;
    static constexpr int WINDOW_WIDTH = 320;
    static constexpr int WINDOW_HEIGHT = 40;
    // Blank margin each side of the text: the line enters from the window's right edge.
    static constexpr int MARGIN = 320;
    static constexpr uint32_t BACKGROUND = 0x00660000;
    static constexpr uint32_t TRANSLUCENT = 0x88000000;
    static constexpr uint32_t BORDER = 0xFFEEEE00;
    // The longest line kept: an hour of scrolling at 100 pixels a second (a 57 MB strip). A longer
    // text is cut to its longest prefix of at most this many characters and pixels, with a note.
    static constexpr int MAX_TEXT_WIDTH = 360000;

    explicit EndScrollEffect(DemoContext& demoContext);
    ~EndScrollEffect() override;

    void setAttribute(const std::string& name, const std::string& value) override;
    void render(double time, double delta, double progress) override;

    // Window pixel shown at band pixel (i, n), at element n * BAND_WIDTH + i.
    const int32_t* getTable() const { return table.get(); }
    const Helper::Image32& getTextImage() const { return textImage; }
    const Helper::Image32& getWindow() const { return window; }

private:
    void buildTextImage(std::string_view text);

    DemoContext* context;
    Helper::BitmapFont font;
    std::unique_ptr<int32_t[]> table;
    Helper::Image32 textImage;
    Helper::Image32 window;
    Helper::Image32 band;
};
