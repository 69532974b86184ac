/*
 * Draws a panel either as one blended background picture or as a nine-piece frame tiled over the
 * panel's absolute rectangle, and in both cases lets Container draw the children on top.
 * loadGraphics reads the nine pieces through the archive pointer that attach stores, so attach has
 * to come first. setBackground sets hasBackground, which no member here clears, so from then on
 * draw takes the picture path instead of the frame. handleMessage asks the children first and
 * falls back to the panel's own name for a press inside it.
 */
#include "launcher/FramePanel.h"

#include <cstring>

#include "support/Archive.h"
#include "support/Blitter.h"

using Helper::Rect;

// Ordered as the Piece enum, so entry i loads pieces[i]: three rows of three, corners and edges
// around the centre.
const std::array<const char*, FramePanel::PIECE_COUNT> FramePanel::PIECE_FILES = {
    "frame/frameUpperLeft.tga",  "frame/frameUpperMiddle.tga",  "frame/frameUpperRight.tga",
    "frame/frameLeftMiddle.tga", "frame/frameBackground.tga",   "frame/frameRightMiddle.tga",
    "frame/frameBottomLeft.tga", "frame/frameBottomMiddle.tga", "frame/frameBottomRight.tga",
};

namespace {

// Bands clip the edge rows from the panel's top down without a lower limit.
constexpr int32_t UNLIMITED = 1 << 30;

} // namespace

void FramePanel::loadGraphics()
{
    for (int i = 0; i < PIECE_COUNT; ++i)
        archive->loadImage(pieces[i], PIECE_FILES[i]);
    // The natural size adds up the middle row and the middle column. For example, 8-pixel corners
    // around a 32-pixel centre give 48 x 48, and the panel keeps its current x and y.
    if (isEmpty(rect)) {
        create(name, Rect{rect.x, rect.y, pieces[UL].getWidth() + pieces[BG].getWidth() + pieces[UR].getWidth(),
                          pieces[UL].getHeight() + pieces[BG].getHeight() + pieces[BL].getHeight()});
    }
}

std::string FramePanel::handleMessage(const Message& message, const Rect& parentRect)
{
    // A child's answer wins; the panel answers for itself only when no child did.
    std::string result = Container::handleMessage(message, parentRect);
    // Only a button press counts, and only inside the panel's absolute rectangle. Any other
    // message returns the children's result, which may be empty.
    if (result.empty() && message.type == MSG_BUTTON_DOWN &&
        contains(getAbsoluteRect(parentRect), message.x, message.y))
        return name;
    return result;
}

void FramePanel::setCenterImage(const Helper::Image& image)
{
    // Row by row, so that a panel not attached yet (no blitter) can take one too.
    Helper::Image32& centre = pieces[BG];
    // The piece is resized to the image first. Each row then copies width times 4 bytes, so
    // image's rows must hold at least that many bytes.
    centre.resize(image.getWidth(), image.getHeight());
    for (int y = 0; y < centre.getHeight(); ++y)
        std::memcpy(centre.getRow(y), image.getRow(y), static_cast<size_t>(centre.getWidth()) * 4);
}

void FramePanel::setBackground(const Helper::Image* image)
{
    // With a null image this still sets hasBackground, so the panel paints nothing of its own and
    // only the children are drawn.
    hasBackground = true;
    background = image;
    if (isEmpty(rect))
        create(name, Rect{rect.x, rect.y, image->getWidth(), image->getHeight()});
}

void FramePanel::draw(Helper::Image& image, const Rect& parentRect, const Rect& clipRect)
{
    const Rect absolute = getAbsoluteRect(parentRect);
    // A panel wholly outside the clip returns here, so its children are skipped as well.
    if (isEmpty(intersect(clipRect, absolute)))
        return;
    // The clip is parent ∩ clip rather than the panel's own rectangle. The background is blitted
    // at destination 0,0 and cut to this area.
    const Rect visibleArea = intersect(parentRect, clipRect);
    if (hasBackground) {
        if (background)
            blitter->blitClipped(*background, *background->getRect(), image, visibleArea, 0, 0, Helper::BLIT_BLEND);
    } else {
        drawFrame(image, absolute, visibleArea);
    }
    // Children come last so they cover the background or frame.
    Container::draw(image, parentRect, clipRect);
}

void FramePanel::drawFrame(Helper::Image& image, const Rect& absolute, const Rect& visibleArea)
{
    const int X = absolute.x, Y = absolute.y, W = absolute.width, H = absolute.height;
    auto w = [this](Piece k) { return pieces[k].getWidth(); };
    auto h = [this](Piece k) { return pieces[k].getHeight(); };
    // A piece that failed to load, or a band clipped away, is skipped instead of being blitted.
    auto put = [&](Piece k, const Rect& clip, int x, int y) {
        if (isEmpty(clip) || isEmpty(*pieces[k].getRect()))
            return;
        blitter->blitClipped(pieces[k], *pieces[k].getRect(), image, clip, x, y, Helper::BLIT_BLEND);
    };

    blitter->setAlpha(true, 0);
    put(UL, visibleArea, X, Y);
    put(UR, visibleArea, X + W - w(UR), Y);
    // The band ends where the upper-right corner starts, so the last tile is cut short. With
    // W=100, corners of 8 and UM=16, tiles start at 8, 24, …, 88, and the one at 88 is clipped at
    // 92.
    const Rect upperBand = intersect(Rect{X, Y, W - w(UR), UNLIMITED}, visibleArea);
    // A zero-width piece would make the step 0 and the loop endless.
    if (w(UM) > 0) {
        for (int offset = w(UL); offset < W - w(UR); offset += w(UM))
            put(UM, upperBand, X + offset, Y);
    }
    put(BL, visibleArea, X, Y + H - h(BL));
    // The bottom-right corner's row follows the bottom-left piece's height.
    put(BR, visibleArea, X + W - w(BR), Y + H - h(BL));
    const Rect lowerBand = intersect(Rect{X, Y, W - w(BR), UNLIMITED}, visibleArea);
    if (w(BM) > 0) {
        for (int offset = w(BL); offset < W - w(BR); offset += w(BM))
            put(BM, lowerBand, X + offset, Y + H - h(BM));
    }
    // The left edge stops above the bottom-left corner so the corner is not overdrawn.
    const Rect leftBand = intersect(Rect{X, Y, w(LM), H - h(BL)}, visibleArea);
    if (h(LM) > 0) {
        for (int offset = h(UL); offset < H - h(BL); offset += h(LM))
            put(LM, leftBand, X, Y + offset);
    }
    // Tiles stop above the bottom-right corner's height.
    const Rect rightBand = intersect(Rect{X, Y, W, H - h(BR)}, visibleArea);
    if (h(RM) > 0) {
        for (int offset = h(UL); offset < H - h(BR); offset += h(RM))
            put(RM, rightBand, X + W - w(RM), Y + offset);
    }
    // The centre stops one pixel before the edges do.
    const Rect centreBand = intersect(Rect{X, Y, W - w(RM), H - h(BM)}, visibleArea);
    // Both steps must be positive, or one of the two loops would never end.
    if (w(BG) > 0 && h(BG) > 0) {
        // The tile grid starts just inside the left edge and below the upper edge, at (w(LM),
        // h(UM)).
        for (int yOffset = h(UM); yOffset < H - h(BM) - 1; yOffset += h(BG)) {
            for (int xOffset = w(LM); xOffset < W - w(RM) - 1; xOffset += w(BG))
                put(BG, centreBand, X + xOffset, Y + yOffset);
        }
    }
}
