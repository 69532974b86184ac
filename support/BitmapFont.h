#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/BlitterMMX.h"
#include "support/Image32.h"
#include "support/Rect.h"

namespace Helper {

class Archive;

// Proportional font cut from one picture of 16 x 16 cells, one per character code (row r,
// column c holds code r * 16 + c). A glyph pixel is ink where its alpha is not 0; glyphs are
// alpha-blended with their own alpha. The font draws with a blitter of its own, so drawing never
// touches the shared blitter's settings.
class BitmapFont {
public:
    // The picture every font of the program is cut from.
    static constexpr const char* FONT_FILE = "system/font.tga";

    // Empty glyphs, tint colour white; load before drawing.
    BitmapFont();
    // Cut from an already decoded picture.
    BitmapFont(const Image& picture, int letterSpacing);
    // Cut from FONT_FILE read through the archive.
    BitmapFont(const Archive& archive, int letterSpacing);
    ~BitmapFont();

    // Cuts the 256 glyphs from picture and measures them; name is not used.
    void load(const Image& picture, int spacing, const std::string& name);

    // Width in pixels of text on one line: the sum of widths + spacing, plus 1 - spacing when
    // text is not empty. A newline counts like any other byte.
    int getTextWidth(std::string_view text) const;
    // Draws one glyph with its top-left corner at (x, y); a null clipRect means dst's rectangle.
    void drawChar(Image& dst, int x, int y, uint8_t ch, const Rect* clipRect = nullptr);
    // Draws text from (x, y); a newline returns to x one cell height lower.
    void drawText(Image& dst, int x, int y, std::string_view text, const Rect* clipRect = nullptr);

    // Tint colour: glyph colour bytes are replaced by it (alpha kept) when next drawn. Only the
    // colour bytes count.
    void setColour(uint32_t newColour) { colour = newColour & 0x00FFFFFFu; }
    uint32_t getColour() const { return colour; }

    int getSpacing() const { return spacing; }
    int getCellWidth() const { return cellWidth; }
    int getCellHeight() const { return cellHeight; }
    // Advance of a glyph before spacing: its last inked column (-1 if none); one less for space.
    int getWidth(uint8_t ch) const { return widths[ch]; }
    const Image32& getGlyph(uint8_t ch) const { return glyphs[ch]; }
    // The font's own blitter: bilinear scaling, alpha from the source before every glyph.
    BlitterMMX& getBlitter() { return blitter; }

private:
    void tint(int code);

    BlitterMMX blitter;
    int32_t spacing = 0;
    uint32_t colour = 0x00FFFFFFu;
    std::array<Image32, 256> glyphs;
    std::array<uint32_t, 256> tintedColour{};
    std::array<int32_t, 256> widths{};
    int32_t cellWidth = 0;
    int32_t cellHeight = 0;
};

} // namespace Helper
