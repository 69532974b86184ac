#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "support/ArchiveDirectory.h"
#include "support/BitmapFont.h"
#include "support/Exception.h"
#include "support/Image32.h"
#include "support/ImageCoder_TGA.h"
#include "tests/support/ImageCoderTestSupport.h"

using Helper::BitmapFont;
using Helper::Image32;
using Helper::Rect;
using ImageCoderTestSupport::pixelAt;
using ImageCoderTestSupport::samePixels;

namespace {

constexpr uint32_t BLACK = 0xFF000000u;
constexpr uint32_t INK = 0xFEFEFEFEu; // opaque white blended over opaque black

// A font picture of 16 x 16 cells; code k is inked (opaque white) in columns 0..last[k] of
// every row, other cells are empty. The top-left pixel of every cell carries its code in an
// ink-free pixel (alpha 0) so that the cutting can be traced.
void makeFontPicture(Image32& picture, int cellWidth, int cellHeight, const std::map<int, int>& last)
{
    picture.resize(cellWidth * 16, cellHeight * 16);
    for (int y = 0; y < cellHeight * 16; ++y)
        for (int x = 0; x < cellWidth * 16; ++x) {
            int code = (y / cellHeight) * 16 + x / cellWidth;
            int cx = x % cellWidth, cy = y % cellHeight;
            auto it = last.find(code);
            uint32_t pixel = 0;
            if (it != last.end() && cx <= it->second)
                pixel = 0xFFFFFFFFu;
            else if (cx == 0 && cy == 0)
                pixel = 0x00000100u * static_cast<uint32_t>(code) + 0x0A;
            picture.getPixels()[y * cellWidth * 16 + x] = pixel;
        }
}

void fill(Image32& image, uint32_t value)
{
    for (int i = 0; i < image.getWidth() * image.getHeight(); ++i)
        image.getPixels()[i] = value;
}

// Paints the part of (x, y, w, h) that lies inside clip (and the image) with value.
void paint(Image32& image, int x, int y, int w, int h, uint32_t value, Rect clip)
{
    for (int py = y; py < y + h; ++py)
        for (int px = x; px < x + w; ++px)
            if (px >= clip.x && px < clip.x + clip.width && py >= clip.y && py < clip.y + clip.height && px >= 0 &&
                py >= 0 && px < image.getWidth() && py < image.getHeight())
                image.getPixels()[py * image.getWidth() + px] = value;
}

} // namespace

TEST(BitmapFont, CutsSixteenBySixteenCells)
{
    Image32 picture;
    makeFontPicture(picture, 16, 16, {{'A', 9}});
    BitmapFont font(picture, 2);
    EXPECT_EQ(font.getCellWidth(), 16);
    EXPECT_EQ(font.getCellHeight(), 16);
    // 'A' (65) comes from column 1, row 4: the cell at (16, 64).
    const Image32& a = font.getGlyph('A');
    ASSERT_EQ(a.getWidth(), 16);
    ASSERT_EQ(a.getHeight(), 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(pixelAt(a, x, y), pixelAt(picture, 16 + x, 64 + y)) << x << "," << y;
    for (int code : {0, 17, 200, 255})
        EXPECT_EQ(pixelAt(font.getGlyph(static_cast<uint8_t>(code)), 0, 0), 0x00000100u * code + 0x0A) << code;

    // A picture that is not a multiple of 16 gives truncated cells.
    Image32 odd(100, 50);
    fill(odd, 0);
    BitmapFont small(odd, 1);
    EXPECT_EQ(small.getCellWidth(), 6);
    EXPECT_EQ(small.getCellHeight(), 3);
    EXPECT_EQ(small.getGlyph(255).getWidth(), 6);
}

TEST(BitmapFont, WidthsFromTheLastInkedColumn)
{
    Image32 picture;
    makeFontPicture(picture, 8, 8, {{'a', 5}, {'b', 0}, {'c', 7}});
    // Faint ink (alpha 1) in the last column of 'd', nothing else.
    int dx = ('d' % 16) * 8 + 7, dy = ('d' / 16) * 8 + 6;
    picture.getPixels()[dy * 128 + dx] = 0x01000000u;
    BitmapFont font(picture, 2);
    EXPECT_EQ(font.getWidth('a'), 5);
    EXPECT_EQ(font.getWidth('b'), 0);
    EXPECT_EQ(font.getWidth('c'), 7);
    EXPECT_EQ(font.getWidth('d'), 7);
    EXPECT_EQ(font.getWidth('z'), -1) << "empty cell";
    EXPECT_EQ(font.getWidth(' '), -2) << "empty space cell";

    Image32 withSpace;
    makeFontPicture(withSpace, 8, 8, {{' ', 3}});
    BitmapFont spaced(withSpace, 2);
    EXPECT_EQ(spaced.getWidth(' '), 2);
}

TEST(BitmapFont, TextWidth)
{
    Image32 picture;
    makeFontPicture(picture, 8, 8, {{'a', 5}, {'b', 2}, {'\n', 1}});
    BitmapFont font(picture, 2);
    struct Case {
        const char* text;
        int width;
    };
    const Case cases[] = {
        {"", 0},
        {"a", 6},              // 5 + 2 + 1 - 2
        {"ab", 5 + 2 + 2 + 1}, // widths + one spacing + 1
        {"a b", 5 - 2 + 2 + 2 * 2 + 1},
        {"a\nb", 5 + 1 + 2 + 2 * 2 + 1}, // a newline is measured like any byte
    };
    for (const Case& c : cases)
        EXPECT_EQ(font.getTextWidth(c.text), c.width) << '"' << c.text << '"';
    // Bytes above 127 are codes 128..255, not negative indices.
    EXPECT_EQ(font.getTextWidth("\xE9"), font.getWidth(0xE9) + 1);
}

TEST(BitmapFont, DrawTextAdvancesAndBreaksLines)
{
    Image32 picture;
    makeFontPicture(picture, 8, 10, {{'a', 5}, {'b', 2}, {'c', 3}, {'d', 1}});
    BitmapFont font(picture, 2);
    Image32 canvas(48, 32), expected(48, 32);
    fill(canvas, BLACK);
    fill(expected, BLACK);
    font.drawText(canvas, 3, 2, "ab\ncd  a");
    const Rect all{0, 0, 48, 32};
    paint(expected, 3, 2, 6, 10, INK, all);          // a
    paint(expected, 3 + 7, 2, 3, 10, INK, all);      // b: 5 + 2 to the right of a
    paint(expected, 3, 12, 4, 10, INK, all);         // c: back at x, one cell lower
    paint(expected, 3 + 5, 12, 2, 10, INK, all);     // d
    paint(expected, 3 + 5 + 3, 12, 6, 10, INK, all); // two empty spaces do not move the pen
    EXPECT_TRUE(samePixels(canvas, expected, "font_drawtext"));

    // A space whose last inked column is 3 moves the pen by 2 + 2.
    Image32 spacedPicture;
    makeFontPicture(spacedPicture, 8, 10, {{'a', 0}, {' ', 3}});
    BitmapFont spaced(spacedPicture, 2);
    fill(canvas, BLACK);
    fill(expected, BLACK);
    spaced.drawText(canvas, 0, 0, "a a");
    paint(expected, 0, 0, 1, 10, INK, all);
    paint(expected, 2, 0, 4, 10, INK, all); // the space cell's own ink
    paint(expected, 2 + 4, 0, 1, 10, INK, all);
    EXPECT_TRUE(samePixels(canvas, expected, "font_space"));
}

TEST(BitmapFont, GlyphsAreCutAtTheClipAndTheImage)
{
    Image32 picture;
    makeFontPicture(picture, 8, 8, {{'x', 7}});
    BitmapFont font(picture, 0);
    Image32 canvas(20, 12), expected(20, 12);
    struct Case {
        int x, y;
        bool clipped;
        Rect clip;
    };
    const Case cases[] = {
        {4, 2, true, Rect{6, 3, 3, 10}},     {-3, -5, false, Rect{0, 0, 20, 12}}, {15, 9, false, Rect{0, 0, 20, 12}},
        {-20, 0, false, Rect{0, 0, 20, 12}}, {0, 0, true, Rect{5, 5, 0, 4}},
    };
    for (const Case& c : cases) {
        fill(canvas, BLACK);
        fill(expected, BLACK);
        font.drawText(canvas, c.x, c.y, "xx", c.clipped ? &c.clip : nullptr);
        paint(expected, c.x, c.y, 7 + 8, 8, INK, c.clip); // the second x starts at 7, over the first one's last column
        EXPECT_TRUE(samePixels(canvas, expected, "font_clip_" + std::to_string(c.x) + "_" + std::to_string(c.y)));
    }
}

TEST(BitmapFont, BlendsWithEachGlyphPixelsOwnAlpha)
{
    Image32 picture(16, 16);
    fill(picture, 0);
    picture.getPixels()[0] = 0x80FFFFFFu; // cell 0 is 1 x 1
    picture.getPixels()[1] = 0xFF204060u; // cell 1
    BitmapFont font(picture, 0);
    font.getBlitter().setAlpha(false, 10); // the font sets its own alpha source before every glyph
    Image32 canvas(2, 1);
    canvas.getPixels()[0] = BLACK;
    canvas.getPixels()[1] = BLACK;
    font.drawChar(canvas, 0, 0, 0);
    font.drawChar(canvas, 1, 0, 1);
    EXPECT_EQ(canvas.getPixels()[0], 0xBF7F7F7Fu);
    EXPECT_EQ(canvas.getPixels()[1], 0xFE1F3F5Fu);
    EXPECT_TRUE(font.getBlitter().getFromSource());
}

TEST(BitmapFont, TintReplacesColourKeepsAlpha)
{
    Image32 picture;
    makeFontPicture(picture, 4, 4, {{'t', 1}});
    BitmapFont font(picture, 1);
    EXPECT_EQ(font.getColour(), 0x00FFFFFFu);
    font.setColour(0xFFFF0000u);
    EXPECT_EQ(font.getColour(), 0x00FF0000u);
    Image32 canvas(4, 4);
    fill(canvas, BLACK);
    font.drawChar(canvas, 0, 0, 't');
    EXPECT_EQ(pixelAt(canvas, 1, 3), 0xFEFE0000u);
    EXPECT_EQ(pixelAt(canvas, 2, 3), BLACK) << "alpha 0 stays transparent";
    EXPECT_EQ(pixelAt(font.getGlyph('t'), 0, 0), 0xFFFF0000u);
    EXPECT_EQ(pixelAt(font.getGlyph('t'), 3, 0), 0x00FF0000u);
}

TEST(BitmapFont, LoadsTheFontPictureThroughAnArchive)
{
    const std::string root = std::string(QUILL_BINARY_DIR) + "/bitmapfont-archive";
    std::filesystem::remove_all(root);
    Image32 picture;
    makeFontPicture(picture, 6, 9, {{'Q', 4}, {'!', 0}});
    {
        Helper::ArchiveDirectory archive(root, true);
        Helper::Blob tga;
        Helper::ImageCoder_TGA().encode(tga, picture, "", Helper::EncodeOptions{0.75, true, false});
        archive.createFile(BitmapFont::FONT_FILE, tga);
        BitmapFont font(archive, 2);
        EXPECT_EQ(font.getCellWidth(), 6);
        EXPECT_EQ(font.getCellHeight(), 9);
        EXPECT_EQ(font.getWidth('Q'), 4);
        EXPECT_EQ(font.getSpacing(), 2);
        EXPECT_EQ(font.getTextWidth("Q!"), 4 + 0 + 2 + 1);
    }
    {
        Helper::ArchiveDirectory empty(root + "/none", true);
        EXPECT_THROW(BitmapFont(empty, 2), Helper::Exception);
    }
    std::filesystem::remove_all(root);
}
