/*
 * Checks the launcher's widgets against pictures written into a temporary folder: a button sizing
 * itself from its first picture, the repaint rectangles that update returns as widgets move or the
 * pointer arrives, which child a press reaches, clipped drawing of a panel and its children, and
 * the nine-piece frame with its centre tile. Each fixture test gets three flat opaque TGA
 * pictures, an archive over their folder and one blitter. Expected pixels come from blendOver,
 * which follows the blitter's blend. Drawing checks start from a filled image, so untouched pixels
 * keep the fill.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "launcher/Button.h"
#include "launcher/FramePanel.h"
#include "support/ArchiveDirectory.h"
#include "support/BlitterMMX.h"
#include "tests/launcher/DataFolder.h"

using Helper::Rect;

namespace {

// The blitter's source-alpha blend, byte by byte.
uint32_t blendOver(uint32_t s, uint32_t d)
{
    // The source's top byte is the alpha for all four bytes, the alpha byte included.
    const uint32_t a = s >> 24;
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t sb = (s >> shift) & 0xFF, db = (d >> shift) & 0xFF;
        // Adding 255 before the shift keeps a transparent source (a = 0) from changing d: db = 100
        // gives (25500 + 255) >> 8 = 100. With a = 255 the destination drops out and each source
        // byte loses one step, so 0xFF112233 over 0 becomes 0xFE102132.
        const uint32_t c = ((db * (255 - a) + 255) >> 8) + ((sb * a) >> 8);
        result |= std::min(c, 255u) << shift;
    }
    return result;
}

class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Big and bright are both 90 x 30, small is 10 x 10.
        data.writeTga("big.tga", 90, 30, [](int, int) { return 0xFF112233u; });
        data.writeTga("small.tga", 10, 10, [](int, int) { return 0xFF445566u; });
        data.writeTga("bright.tga", 90, 30, [](int, int) { return 0xFF778899u; });
        // Built after the pictures are written; a test that writes more files builds a new one.
        archive = std::make_unique<Helper::ArchiveDirectory>(data.root, true);
    }
    DataFolder data;
    std::unique_ptr<Helper::ArchiveDirectory> archive;
    Helper::BlitterMMX blitter;
};

// A button created with a zero size takes its first picture's size; a later smaller normal or
// highlight picture leaves the rect unchanged.
TEST_F(WidgetTest, ButtonTakesTheSizeOfItsFirstPicture)
{
    Button button;
    button.create("play", Rect{50, 85, 0, 0});
    button.setImage(*archive, "big.tga");
    EXPECT_EQ(*button.getRect(), (Rect{50, 85, 90, 30}));
    button.setImage(*archive, "small.tga");
    EXPECT_EQ(*button.getRect(), (Rect{50, 85, 90, 30}));
    button.setHighlightImage(*archive, "small.tga");
    EXPECT_EQ(*button.getRect(), (Rect{50, 85, 90, 30}));
}

TEST_F(WidgetTest, FirstUpdateAsksForTheWholeParentAreaThenNothing)
{
    FramePanel panel;
    Button button;
    panel.create("Mainframe", Rect{0, 0, 500, 200});
    button.create("play", Rect{50, 85, 0, 0});
    button.setImage(*archive, "big.tga");
    panel.addChild(&button);
    const Rect parent{0, 0, 500, 200};
    // The first update reports the whole parent rectangle; with nothing changed, the second
    // reports an empty one.
    EXPECT_EQ(panel.update(-1, -1, parent), parent);
    EXPECT_TRUE(Widget::isEmpty(panel.update(-1, -1, parent)));
}

TEST_F(WidgetTest, MovedWidgetRepaintsBothPlaces)
{
    Widget widget;
    widget.create("w", Rect{0, 0, 10, 10});
    const Rect parent{7, 5, 300, 300};
    widget.update(0, 0, parent);
    widget.create("w", Rect{100, 0, 10, 10});
    // Moved from x 0 to x 100, the repaint covers x 0 to 110 in one rectangle, shifted by the
    // parent origin (7, 5) into {7, 5, 110, 10}.
    EXPECT_EQ(widget.update(0, 0, parent), (Rect{7, 5, 110, 10}));
    EXPECT_TRUE(Widget::isEmpty(widget.update(0, 0, parent)));
}

TEST_F(WidgetTest, HighlightIsRepaintedOneUpdateAfterTheMouseArrives)
{
    Button button;
    button.create("play", Rect{50, 85, 0, 0});
    button.setImage(*archive, "big.tga");
    // With the parent at (10, 20), the button at (50, 85) covers screen x 60 to 149 and y 105 to
    // 134, so (60, 105) is its top-left pixel.
    const Rect parent{10, 20, 500, 200};
    button.update(0, 0, parent);
    // The update on which the pointer arrives sets the highlight but returns nothing; the next one
    // returns the button's screen rectangle.
    EXPECT_TRUE(Widget::isEmpty(button.update(60, 105, parent)));
    EXPECT_TRUE(button.isHighlighted());
    EXPECT_EQ(button.update(60, 105, parent), (Rect{60, 105, 90, 30}));
    EXPECT_TRUE(Widget::isEmpty(button.update(60, 105, parent)));
    // The right and bottom edges are outside.
    EXPECT_TRUE(Widget::isEmpty(button.update(150, 105, parent)));
    EXPECT_FALSE(button.isHighlighted());
    // Leaving works the same way: the flag drops at once and the repaint follows one update later.
    EXPECT_EQ(button.update(150, 105, parent), (Rect{60, 105, 90, 30}));
}

TEST_F(WidgetTest, PressesReachTheLastAddedVisibleButton)
{
    FramePanel panel;
    Button first, second, hidden;
    panel.create("Mainframe", Rect{0, 0, 500, 200});
    first.create("first", Rect{10, 10, 50, 50});
    second.create("second", Rect{30, 30, 50, 50});
    hidden.create("hidden", Rect{30, 30, 50, 50});
    hidden.setVisible(false);
    panel.addChild(&first);
    panel.addChild(&second);
    panel.addChild(&hidden);
    const Rect parent{0, 0, 500, 200};
    // Each press goes through the panel with the same parent; the result is the name of the widget
    // that took it, or empty.
    auto press = [&](int32_t type, int x, int y) { return panel.handleMessage(Message{type, 0, 0, x, y}, parent); };
    // (40, 40) lies in both first and second; second, added later, wins, and hidden, added last
    // but invisible, is passed over.
    EXPECT_EQ(press(MSG_BUTTON_DOWN, 40, 40), "second");
    EXPECT_EQ(press(MSG_BUTTON_DOWN, 15, 15), "first");
    // Only button-down is answered; button-up and key-down return empty even over a button.
    EXPECT_EQ(press(MSG_BUTTON_UP, 15, 15), "");
    EXPECT_EQ(press(MSG_KEY_DOWN, 15, 15), "");
    // Away from any child the panel answers with its own name; x 500 is past its right edge.
    EXPECT_EQ(press(MSG_BUTTON_DOWN, 300, 150), "Mainframe");
    EXPECT_EQ(press(MSG_BUTTON_DOWN, 500, 150), "");
}

TEST_F(WidgetTest, ClipOutsideThePanelDrawsNothingNotEvenChildren)
{
    Helper::Image32 background;
    DataFolder::paint(background, 200, 100, [](int, int) { return 0xFFFFFFFFu; });
    FramePanel panel;
    Button button;
    panel.create("Mainframe", Rect{0, 0, 0, 0});
    panel.attach(&blitter, archive.get(), false);
    panel.setBackground(&background);
    // Created with a zero size, the panel takes its background's size.
    EXPECT_EQ(*panel.getRect(), (Rect{0, 0, 200, 100}));
    button.create("b", Rect{0, 0, 0, 0});
    button.setImage(*archive, "big.tga");
    panel.addChild(&button);

    Helper::Image32 image;
    DataFolder::paint(image, 400, 200, [](int, int) { return 0x01020304u; });
    // The clip starts at x 250, right of the panel's 200 pixels, so every pixel keeps its fill.
    panel.draw(image, Rect{0, 0, 400, 200}, Rect{250, 0, 100, 100});
    EXPECT_TRUE(
        std::all_of(image.getPixels(), image.getPixels() + 400 * 200, [](uint32_t p) { return p == 0x01020304u; }));

    // Inside, the background goes to the image's corner and the button over it, both clipped.
    panel.draw(image, Rect{0, 0, 400, 200}, Rect{0, 0, 20, 20});
    // (19, 19) is the clip's last pixel: white background over the fill, then the button picture
    // over that.
    EXPECT_EQ(image.getPixels()[19 * 400 + 19], blendOver(0xFF112233u, blendOver(0xFFFFFFFFu, 0x01020304u)));
    EXPECT_EQ(image.getPixels()[20 * 400 + 20], 0x01020304u);
    // (100, 5) is on the button but right of the clip.
    EXPECT_EQ(image.getPixels()[5 * 400 + 100], 0x01020304u);
}

TEST_F(WidgetTest, NinePieceFrameTilesItsEdgesAndCutsTheLastTile)
{
    // 16 x 16 corners, 16-wide upper tile whose columns are told apart by their blue byte.
    const char* files[] = {"frameUpperLeft",  "frameUpperMiddle",  "frameUpperRight",
                           "frameLeftMiddle", "frameBackground",   "frameRightMiddle",
                           "frameBottomLeft", "frameBottomMiddle", "frameBottomRight"};
    for (uint32_t i = 0; i < 9; ++i) {
        // Piece i carries i + 1 in its red byte; only the upper middle piece (i = 1) varies across
        // x, with blue x * 16.
        data.writeTga(std::string("frame/") + files[i] + ".tga", 16, 16,
                      [i](int x, int) { return 0xFF000000u | (i + 1) << 16 | (i == 1 ? uint32_t(x) * 16 : 0u); });
    }
    // The fixture's archive was built before these pictures were written.
    archive = std::make_unique<Helper::ArchiveDirectory>(data.root, true);
    FramePanel panel;
    panel.create("Frame", Rect{10, 0, 100, 60});
    panel.attach(&blitter, archive.get(), true);
    Helper::Image32 image(200, 100);
    std::fill(image.getPixels(), image.getPixels() + 200 * 100, 0u);
    const Rect whole{0, 0, 200, 100};
    panel.draw(image, whole, whole);
    blitter.setAlpha(true, 255);

    auto at = [&](int x, int y) { return image.getPixels()[y * 200 + x]; };
    auto piece = [](uint32_t index, int column) {
        // The image starts at zero, so each expected pixel is the piece's colour blended over 0.
        return blendOver(0xFF000000u | (index + 1) << 16 | (index == 1 ? uint32_t(column) * 16 : 0u), 0);
    };
    EXPECT_EQ(at(10, 0), piece(0, 0));
    // Upper tiles at offsets 16, 32, 48, 64 and 80, the last cut at 84 where the corner starts.
    for (int offset = 16; offset < 84; ++offset)
        EXPECT_EQ(at(10 + offset, 3), piece(1, (offset - 16) % 16)) << offset;
    for (int offset = 84; offset < 100; ++offset)
        EXPECT_EQ(at(10 + offset, 3), piece(2, 0)) << offset;
    // x 110 is one past the panel's right edge, 10 + 100.
    EXPECT_EQ(at(110, 3), 0u);
    // Left edge from 16 down to the bottom piece, bottom row, centre.
    EXPECT_EQ(at(10, 20), piece(3, 0));
    // y 44 is 60 - 16, where the bottom left corner starts.
    EXPECT_EQ(at(10, 44), piece(6, 0));
    EXPECT_EQ(at(50, 50), piece(7, 0));
    // The panel's last pixel, in the bottom right corner.
    EXPECT_EQ(at(109, 59), piece(8, 0));
    EXPECT_EQ(at(50, 30), piece(4, 0));
    // x 105 is offset 95, inside the right edge column that starts at 84.
    EXPECT_EQ(at(105, 30), piece(5, 0));
    EXPECT_EQ(at(50, 60), 0u);
}

TEST_F(WidgetTest, AttachCountsOnceAndChildrenFollow)
{
    Helper::BlitterMMX other;
    FramePanel panel;
    Button button;
    panel.addChild(&button);
    panel.attach(&blitter, archive.get(), false);
    // Attaching the panel attaches the child added before it.
    EXPECT_TRUE(button.isAttached());
    // A second attach loads nothing: with loadNow the panel would need its nine pieces.
    EXPECT_NO_THROW(panel.attach(&other, archive.get(), true));
    // The panel was never created, so its rect stays empty.
    EXPECT_TRUE(Widget::isEmpty(*panel.getRect()));
}

} // namespace

namespace {

TEST(FramePanelCentre, CentrePieceBecomesACopyAndTilesTheMiddle)
{
    Helper::Image32 picture;
    DataFolder::paint(picture, 3, 2, [](int x, int y) { return 0xFF000000u | uint32_t(y * 3 + x + 1); });
    FramePanel panel;
    panel.setCenterImage(picture);
    // setCenterImage copies the picture into the BG piece, pixel for pixel.
    const Helper::Image32& centre = panel.getPiece(FramePanel::BG);
    ASSERT_EQ(centre.getWidth(), 3);
    ASSERT_EQ(centre.getHeight(), 2);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(centre.getPixels()[i], picture.getPixels()[i]);

    // Without the other pieces the centre tiles from (0, 0), stopping one pixel short.
    Helper::BlitterMMX blitter;
    panel.create("p", Helper::Rect{0, 0, 8, 5});
    // No archive and no loading: the centre piece is all there is to draw.
    panel.attach(&blitter, nullptr, false);
    Helper::Image32 image(10, 10);
    std::fill(image.getPixels(), image.getPixels() + 100, 0u);
    const Helper::Rect whole{0, 0, 10, 10};
    panel.draw(image, whole, whole);
    // Rows of tiles at y 0 and 2 (4 is not below 5 - 1); columns at x 0, 3 and 6, cut at 8.
    auto at = [&](int x, int y) { return image.getPixels()[y * 10 + x]; };
    // An opaque source over zero loses one step per byte, so the alpha byte reads 0xFE.
    EXPECT_EQ(at(0, 0) >> 24, 0xFEu);
    EXPECT_EQ(at(0, 2), at(0, 0));
    // (7, 3) lies in the tile at (6, 2), at the same offset as (1, 1) in the first tile.
    EXPECT_EQ(at(7, 3), at(1, 1));
    EXPECT_EQ(at(0, 4), 0u);
    EXPECT_EQ(at(8, 0), 0u);
}

} // namespace
