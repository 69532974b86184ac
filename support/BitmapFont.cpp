/*
 * Cuts a 16 x 16 grid picture into 256 glyph images, measures each glyph's inked width, and draws
 * text by blending glyphs with their own alpha through the font's blitter. load must run before
 * drawing, as it sets the cell size, spacing and widths that getTextWidth and drawText read.
 * Tinting is lazy: drawChar recolours a glyph only when the font colour differs from the colour
 * recorded for it.
 */
#include "support/BitmapFont.h"

#include "support/Archive.h"
#include "support/Log.h"

namespace Helper {

BitmapFont::BitmapFont() { log("BitmapFont::BitmapFont()", "Created"); }

BitmapFont::BitmapFont(const Image& picture, int letterSpacing) : BitmapFont() { load(picture, letterSpacing, ""); }

BitmapFont::BitmapFont(const Archive& archive, int letterSpacing) : BitmapFont()
{
    Image32 picture;
    archive.loadImage(picture, FONT_FILE);
    load(picture, letterSpacing, FONT_FILE);
}

BitmapFont::~BitmapFont() { log("BitmapFont::~BitmapFont()", "Releasing glyphs"); }

void BitmapFont::load(const Image& picture, int newSpacing, const std::string& /*name*/)
{
    spacing = newSpacing;
    // Integer division: a 100-pixel-wide picture gives 6-pixel cells, and its last 4 columns are
    // never cut.
    cellWidth = picture.getWidth() / 16;
    cellHeight = picture.getHeight() / 16;
    for (int row = 0; row < 16; ++row) {
        for (int column = 0; column < 16; ++column) {
            const int code = row * 16 + column;
            Image32& glyph = glyphs[code];
            glyph.resize(cellWidth, cellHeight);
            // Records the current colour as this glyph's tint, so drawChar recolours it only once
            // setColour changes the colour.
            tintedColour[code] = colour;
            blitter.blit(picture, Rect{column * cellWidth, row * cellHeight, cellWidth, cellHeight}, glyph, 0, 0,
                         BLIT_COPY);

            // Rightmost column holding any ink, -1 for an empty cell.
            int last = -1;
            const uint8_t* base = reinterpret_cast<const uint8_t*>(glyph.getPixels());
            // Scans columns right to left; the inner break ends one column's scan, and the loop
            // condition then stops the outer loop.
            for (int x = cellWidth - 1; x >= 0 && last < 0; --x)
                for (int y = 0; y < cellHeight; ++y)
                    if (reinterpret_cast<const uint32_t*>(base + static_cast<int64_t>(y) * glyph.getPitch())[x] >> 24) {
                        last = x;
                        break;
                    }
            // Space gets one less, so a blank space cell measures -2.
            widths[code] = code == ' ' ? last - 1 : last;
        }
    }
}

int BitmapFont::getTextWidth(std::string_view text) const
{
    int width = 0;
    for (char c : text)
        width += widths[static_cast<uint8_t>(c)] + spacing;
    // For "AB" with widths 5 and 6 and spacing 1: 6 + 7 = 13, then 1 - 1 adds 0, giving 13.
    if (!text.empty())
        width += 1 - spacing;
    return width;
}

void BitmapFont::tint(int code)
{
    Image32& glyph = glyphs[code];
    uint8_t* base = reinterpret_cast<uint8_t*>(glyph.getPixels());
    for (int y = 0; y < glyph.getHeight(); ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(base + static_cast<int64_t>(y) * glyph.getPitch());
        for (int x = 0; x < glyph.getWidth(); ++x)
            row[x] = (row[x] & 0xFF000000u) | (colour & 0x00FFFFFFu);
    }
    tintedColour[code] = colour & 0x00FFFFFFu;
}

void BitmapFont::drawChar(Image& dst, int x, int y, uint8_t ch, const Rect* clipRect)
{
    const Rect clip = clipRect ? *clipRect : *dst.getRect();
    if (colour != tintedColour[ch])
        tint(ch);
    // Set before every glyph, since getBlitter lets callers change the alpha source.
    blitter.setAlpha(true, 0);
    const Image32& glyph = glyphs[ch];
    blitter.blitClipped(glyph, *glyph.getRect(), dst, clip, x, y, BLIT_BLEND);
}

void BitmapFont::drawText(Image& dst, int x, int y, std::string_view text, const Rect* clipRect)
{
    int penX = x;
    int penY = y;
    for (char c : text) {
        const uint8_t code = static_cast<uint8_t>(c);
        if (code == '\n') {
            penX = x;
            penY += cellHeight;
            continue;
        }
        drawChar(dst, penX, penY, code, clipRect);
        penX += widths[code] + spacing;
    }
}

} // namespace Helper
