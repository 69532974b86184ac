#include "platform/CrispPlacement.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

// The 512 x 256 frame in rows 64..319 of the 512 x 384 picture, placed in every output size
// from small to 4K, smooth and by whole multiples.

namespace {

// What is wrong with the frame's rectangle, or "" when nothing is.
std::string frameFault(const CrispPlacement::Area& f, int outputWidth, int outputHeight, bool integerOnly)
{
    if (f.x < 0 || f.y < 0 || f.x + f.width > outputWidth || f.y + f.height > outputHeight)
        return "the frame leaves the output";
    if (f.x != (outputWidth - f.width) / 2 || f.y != (outputHeight - f.height) / 2)
        return "the frame is not centred";
    const int multiple = std::min(outputWidth / 512, outputHeight / 256);
    if (integerOnly && multiple >= 1) {
        if (f.width != 512 * multiple || f.height != 256 * multiple)
            return "not the largest whole multiple";
    } else if (f.width == outputWidth) {
        // The full width, the height it holds: half, rounded down.
        if (f.height != outputWidth / 2)
            return "full width but not the aspect";
    } else if (f.height != outputHeight || f.width != 2 * outputHeight) {
        return "neither the full width nor the full height";
    }
    if (f.width < outputWidth && f.height < outputHeight && !(integerOnly && multiple >= 1))
        return "smaller than fits";
    return "";
}

// Bands: the same rows each side, inside the picture and the output, right against the frame,
// at its scale to the nearest row, as many as fit.
std::string bandFault(const CrispPlacement::Placement& p, int outputHeight)
{
    const CrispPlacement::Area& f = p.frame;
    if (p.bandRows < 0 || p.bandRows > 64)
        return "band rows outside the picture";
    const CrispPlacement::Area above = p.above();
    const CrispPlacement::Area below = p.below();
    if (above.y < 0 || below.y + below.height > outputHeight)
        return "a band leaves the output";
    if (above.y + above.height != f.y || below.y != f.y + f.height)
        return "a band is not against the frame";
    const int64_t exact2 = int64_t{p.bandRows} * f.height * 2; // twice the band's exact height, in 256ths
    if (std::abs(int64_t{p.bandHeight} * 512 - exact2) > 256)
        return "the band's height is not the frame's scale";
    const int room = std::min(f.y, outputHeight - f.y - f.height);
    if (p.bandRows < 64 && int64_t{p.bandRows + 1} * f.height <= int64_t{room} * 256)
        return "a band row more would fit";
    const CrispPlacement::Area shown = p.shown();
    if (shown.x != 0 || shown.width != 512 || shown.y != 64 - p.bandRows || shown.height != 256 + 2 * p.bandRows)
        return "the shown rows are not the frame and its bands";
    return "";
}

// At most one blended pixel between two of the frame's own: nearest neighbours alone for a
// whole multiple, else enlarged to at least the size and only brought down (the bands too).
std::string scalingFault(const CrispPlacement::Placement& p)
{
    const CrispPlacement::Area& f = p.frame;
    const int prescale = CrispPlacement::prescale(512, 256, f);
    if (prescale == 0) {
        if (f.width % 512 != 0 || f.width / 512 * 256 != f.height || p.bandHeight != p.bandRows * f.height / 256)
            return "nearest neighbours alone, but not a whole multiple";
    } else if (int64_t{prescale} * 512 < f.width || int64_t{prescale} * 256 < f.height ||
               int64_t{prescale} * p.bandRows < p.bandHeight) {
        return "the smooth step would enlarge";
    }
    return "";
}

// What is wrong with a placement, or "" when nothing is.
std::string fault(const CrispPlacement::Placement& p, int outputWidth, int outputHeight, bool integerOnly)
{
    std::string found = frameFault(p.frame, outputWidth, outputHeight, integerOnly);
    if (found.empty())
        found = bandFault(p, outputHeight);
    if (found.empty())
        found = scalingFault(p);
    return found;
}

} // namespace

TEST(CrispPlacement, EveryOutputSizeFromSmallTo4K)
{
    for (const bool integerOnly : {false, true}) {
        int faults = 0;
        for (int width = 16; width <= 3840; ++width) {
            for (int height = 8; height <= 2160; height += integerOnly ? 5 : 1) {
                const CrispPlacement::Placement placed =
                    CrispPlacement::place(512, 384, 64, 256, width, height, integerOnly);
                const std::string found = fault(placed, width, height, integerOnly);
                if (!found.empty() && ++faults <= 5)
                    ADD_FAILURE() << width << "x" << height << (integerOnly ? " integer: " : ": ") << found;
            }
        }
        EXPECT_EQ(faults, 0) << (integerOnly ? "integer" : "smooth");
    }
}

TEST(CrispPlacement, SizesTheIssueNamed)
{
    struct Case {
        int outputWidth, outputHeight;
        CrispPlacement::Area frame;
        int bandRows, bandHeight;
    } cases[] = {
        // The full width, 1366 wide; 15 picture rows in the 42 output rows above and below.
        {1366, 768, {0, 42, 1366, 683}, 15, 40},
        // A zoomed window resized to 700 x 900: the whole picture, the frame's edges on rows.
        {700, 900, {0, 275, 700, 350}, 64, 88},
        {1920, 1080, {0, 60, 1920, 960}, 16, 60},
    };
    for (const Case& c : cases) {
        const CrispPlacement::Placement p =
            CrispPlacement::place(512, 384, 64, 256, c.outputWidth, c.outputHeight, false);
        const std::string name = std::to_string(c.outputWidth) + "x" + std::to_string(c.outputHeight);
        EXPECT_EQ(p.frame.x, c.frame.x) << name;
        EXPECT_EQ(p.frame.y, c.frame.y) << name;
        EXPECT_EQ(p.frame.width, c.frame.width) << name;
        EXPECT_EQ(p.frame.height, c.frame.height) << name;
        EXPECT_EQ(p.bandRows, c.bandRows) << name;
        EXPECT_EQ(p.bandHeight, c.bandHeight) << name;
    }
    // No frame rows, or rows outside the picture: the whole picture, no bands.
    for (const auto& [top, rows] : {std::pair{0, 0}, std::pair{200, 256}}) {
        const CrispPlacement::Placement p = CrispPlacement::place(512, 384, top, rows, 1920, 1080, false);
        EXPECT_EQ(p.frameTop, 0);
        EXPECT_EQ(p.frameHeight, 384);
        EXPECT_EQ(p.bandRows, 0);
        EXPECT_EQ(p.frame.width, 1440);
    }
    // No output yet (no window): the whole picture is what shows.
    const CrispPlacement::Area none = CrispPlacement::shownRows(512, 384, 64, 256, 0, 0, false);
    EXPECT_EQ(none.y, 0);
    EXPECT_EQ(none.height, 384);
}

TEST(CrispPlacement, PointsToPicturePixelsThroughTheirPiece)
{
    // Over every output row, the picture row read goes up one piece at a time: the frame's
    // output rows read its rows, each band's its own, and the rows beside the picture read
    // outside the rows on show.
    for (const auto& [outputWidth, outputHeight] :
         {std::pair{700, 900}, std::pair{1366, 768}, std::pair{512, 384}, std::pair{300, 700}, std::pair{2000, 600}}) {
        const CrispPlacement::Placement p = CrispPlacement::place(512, 384, 64, 256, outputWidth, outputHeight, false);
        const std::string name = std::to_string(outputWidth) + "x" + std::to_string(outputHeight);
        const CrispPlacement::Area shown = p.shown();
        int x = 0;
        int y = 0;
        int previous = -1000;
        for (int outputY = 0; outputY < outputHeight; ++outputY) {
            p.toPicture(p.frame.x, outputY, x, y);
            EXPECT_GE(y, previous) << name << " row " << outputY;
            previous = y;
            const bool inFrame = outputY >= p.frame.y && outputY < p.frame.y + p.frame.height;
            const bool inAbove = outputY >= p.above().y && outputY < p.frame.y;
            const bool inBelow = outputY >= p.below().y && outputY < p.below().y + p.below().height;
            if (inFrame) {
                EXPECT_TRUE(y >= p.frameTop && y < p.frameTop + p.frameHeight) << name << " row " << outputY;
            } else if (inAbove) {
                EXPECT_TRUE(y >= shown.y && y < p.frameTop) << name << " row " << outputY;
            } else if (inBelow) {
                EXPECT_TRUE(y >= p.frameTop + p.frameHeight && y < shown.y + shown.height)
                    << name << " row " << outputY;
            } else {
                EXPECT_TRUE(y < shown.y || y >= shown.y + shown.height) << name << " row " << outputY;
            }
        }
        // The pieces' first and last rows, and the columns at the frame's sides (each output
        // pixel its own picture pixel or a part of one only where the picture is enlarged).
        if (p.frame.width < 512)
            continue;
        const struct {
            int outputX, outputY, x, y;
        } points[] = {
            {p.frame.x, p.frame.y, 0, p.frameTop},
            {p.frame.x + p.frame.width - 1, p.frame.y + p.frame.height - 1, 511, p.frameTop + p.frameHeight - 1},
            {p.frame.x, p.above().y, 0, shown.y},
            {p.frame.x, p.frame.y - 1, 0, p.frameTop - 1},
            {p.frame.x, p.below().y, 0, p.frameTop + p.frameHeight},
            {p.frame.x, p.below().y + p.below().height - 1, 0, shown.y + shown.height - 1},
        };
        for (const auto& point : points) {
            p.toPicture(point.outputX, point.outputY, x, y);
            EXPECT_EQ(x, point.x) << name << " at " << point.outputX << "," << point.outputY;
            EXPECT_EQ(y, point.y) << name << " at " << point.outputX << "," << point.outputY;
        }
        if (p.frame.x > 0) {
            p.toPicture(p.frame.x - 1, p.frame.y, x, y);
            EXPECT_LT(x, 0) << name;
        }
    }
    // No output yet: nowhere in the picture.
    int x = 0;
    int y = 0;
    CrispPlacement::Placement{}.toPicture(10, 10, x, y);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -1);
}
