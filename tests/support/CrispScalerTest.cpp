// The crisp scaler: where the picture lands, whole multiples as plain copies, and at most one
// blended pixel between two source pixels at any other size.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "support/CrispScaler.h"
#include "support/Image32.h"

namespace {

constexpr uint32_t BLACK = 0xFF000000u;
constexpr uint32_t WHITE = 0xFFFFFFFFu;

uint32_t at(const Helper::Image& image, int x, int y) { return image.getRow(y)[x]; }

void fillRandom(Helper::Image32& image, uint32_t seed)
{
    std::mt19937 random(seed);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            image.getRow(y)[x] = static_cast<uint32_t>(random());
}

struct Fit {
    int width;
    int height;
    Helper::Rect picture;
    int factor;
};

// 512 x 256 into common frames: the largest 2:1 area that fits, centred.
const Fit FITS[] = {
    {512, 256, {0, 0, 512, 256}, 1},     // the frame itself
    {1024, 512, {0, 0, 1024, 512}, 2},   // a whole multiple
    {1920, 1080, {0, 60, 1920, 960}, 4}, // 3.75 times: enlarged 4 times, then shrunk
    {1280, 720, {0, 40, 1280, 640}, 3},  // 2.5 times
    {800, 600, {0, 100, 800, 400}, 3},   // 1.56 times: 2 would let source pixels vanish between blends
    {1000, 256, {244, 0, 512, 256}, 1},  // bars left and right
    {720, 1280, {0, 460, 720, 360}, 4},  // portrait, 1.41 times
    {520, 260, {0, 0, 520, 260}, 65},    // barely larger: enlarged a lot, nearly nearest
    {300, 200, {0, 25, 300, 150}, 1},    // smaller than the frame
};

TEST(CrispScaler, FitsTheLargestCentredAreaOnOpaqueBlack)
{
    Helper::Image32 source(512, 256);
    fillRandom(source, 1);
    for (const Fit& fit : FITS) {
        SCOPED_TRACE(std::to_string(fit.width) + "x" + std::to_string(fit.height));
        CrispScaler scaler(512, 256, fit.width, fit.height);
        EXPECT_EQ(scaler.getPicture(), fit.picture);
        EXPECT_EQ(scaler.getFactor(), fit.factor);

        Helper::Image32 target(fit.width, fit.height);
        fillRandom(target, 2); // whatever was there before must not show through
        scaler.scale(source, target);
        const Helper::Rect& p = fit.picture;
        long outside = 0, opaque = 0, total = 0;
        for (int y = 0; y < fit.height; ++y)
            for (int x = 0; x < fit.width; ++x) {
                const bool inside = x >= p.x && x < p.x + p.width && y >= p.y && y < p.y + p.height;
                outside += !inside && at(target, x, y) != BLACK;
                opaque += (at(target, x, y) >> 24) == 0xFF;
                ++total;
            }
        EXPECT_EQ(outside, 0) << "the bars must be black";
        EXPECT_EQ(opaque, total) << "a video frame has no transparency";
        if (p.width < 512)
            continue; // shrunk pictures blend at their corners
        // The corners of the picture show the corners of the source.
        EXPECT_EQ(at(target, p.x, p.y), at(source, 0, 0) | BLACK);
        EXPECT_EQ(at(target, p.x + p.width - 1, p.y + p.height - 1), at(source, 511, 255) | BLACK);
    }
}

TEST(CrispScaler, WholeMultiplesAreNearestCopies)
{
    Helper::Image32 source(512, 256);
    fillRandom(source, 3);
    for (int factor : {1, 2, 3}) {
        SCOPED_TRACE(factor);
        CrispScaler scaler(512, 256, 512 * factor, 256 * factor);
        Helper::Image32 target(512 * factor, 256 * factor);
        scaler.scale(source, target);
        long wrong = 0;
        for (int y = 0; y < target.getHeight(); ++y)
            for (int x = 0; x < target.getWidth(); ++x)
                wrong += at(target, x, y) != (at(source, x / factor, y / factor) | BLACK);
        EXPECT_EQ(wrong, 0);
    }
}

// One-pixel black and white stripes are the hardest case: every source boundary is an edge.
// Along a line of the picture each source pixel must show as a pure run, with at most one grey
// pixel between two runs.
void expectCrispLine(const std::vector<uint32_t>& line, int sourceCount, const std::string& where)
{
    int runs = 0, greys = 0;
    bool lastGrey = false;
    uint32_t lastPure = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        const uint32_t pixel = line[i];
        if (pixel == BLACK || pixel == WHITE) {
            if (runs == 0 || pixel != lastPure)
                ++runs;
            lastPure = pixel;
            lastGrey = false;
            continue;
        }
        const uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
        ASSERT_TRUE(r == g && g == b) << where << ": a blend of black and white is grey, at " << i;
        ASSERT_FALSE(lastGrey) << where << ": two blended pixels side by side at " << i;
        lastGrey = true;
        ++greys;
    }
    EXPECT_EQ(runs, sourceCount) << where << ": every source pixel shows unblended";
    EXPECT_LT(greys, sourceCount) << where;
}

TEST(CrispScaler, AtMostOneBlendedPixelBetweenTwoSourcePixels)
{
    Helper::Image32 columns(512, 256), rows(512, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 512; ++x) {
            columns.getRow(y)[x] = x % 2 ? WHITE : BLACK;
            rows.getRow(y)[x] = y % 2 ? WHITE : BLACK;
        }
    for (const Fit& fit : FITS) {
        if (fit.picture.width < 512)
            continue; // shrinking must drop pixels
        const std::string size = std::to_string(fit.width) + "x" + std::to_string(fit.height);
        CrispScaler scaler(512, 256, fit.width, fit.height);
        const Helper::Rect& p = scaler.getPicture();
        Helper::Image32 target(fit.width, fit.height);

        scaler.scale(columns, target);
        for (int y : {p.y, p.y + p.height / 2, p.y + p.height - 1}) {
            std::vector<uint32_t> line(target.getRow(y) + p.x, target.getRow(y) + p.x + p.width);
            expectCrispLine(line, 512, size + " row " + std::to_string(y));
        }
        scaler.scale(rows, target);
        for (int x : {p.x, p.x + p.width / 3, p.x + p.width - 1}) {
            std::vector<uint32_t> line;
            for (int y = p.y; y < p.y + p.height; ++y)
                line.push_back(at(target, x, y));
            expectCrispLine(line, 256, size + " column " + std::to_string(x));
        }
    }
}

TEST(CrispScaler, BlendsHalfWayByHand)
{
    // 2 x 2 into 3 x 3: enlarged three times to 6 x 6 (twice would leave no room for an
    // unblended pixel of each), the middle output pixel sits half-way between the two source
    // pixels, the outer ones on them.
    Helper::Image32 source(2, 2), target(3, 3);
    source.getRow(0)[0] = 0x00000000;
    source.getRow(0)[1] = 0x00FF40C8;
    source.getRow(1)[0] = 0x00102030;
    source.getRow(1)[1] = 0x00FF40C8;
    CrispScaler scaler(2, 2, 3, 3);
    EXPECT_EQ(scaler.getFactor(), 3);
    scaler.scale(source, target);
    EXPECT_EQ(at(target, 0, 0), 0xFF000000u);
    EXPECT_EQ(at(target, 2, 0), 0xFFFF40C8u);
    // (0 + 255) / 2, (0 + 64) / 2, (0 + 200) / 2, rounded half up.
    EXPECT_EQ(at(target, 1, 0), 0xFF802064u);
    // Down the first column: 0x00 and 0x10 give 0x08, 0x20 gives 0x10, 0x30 gives 0x18.
    EXPECT_EQ(at(target, 0, 1), 0xFF081018u);
    EXPECT_EQ(at(target, 0, 2), 0xFF102030u);
}

TEST(CrispScaler, RefusesImagesOfAnotherSize)
{
    CrispScaler scaler(512, 256, 640, 360);
    Helper::Image32 source(512, 256), wrong(640, 362);
    EXPECT_THROW(scaler.scale(source, wrong), std::invalid_argument);
    EXPECT_THROW(CrispScaler(512, 256, 0, 360), std::invalid_argument);
}

} // namespace

namespace {

// Target rows whose pixels differ between two images.
std::pair<int, int> differingRows(const Helper::Image32& a, const Helper::Image32& b)
{
    int first = a.getHeight();
    int last = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (at(a, x, y) != at(b, x, y)) {
                first = std::min(first, y);
                last = y + 1;
                break;
            }
    return {first, last};
}

} // namespace

TEST(CrispScaler, RowRangesScaleAsTheWholeAndNameEveryRowAChangeReaches)
{
    // The screen's picture around the frame (512 x 288 at 1920 x 1080), a window's whole
    // picture, a frame alone, and a picture brought down.
    struct Case {
        int sourceWidth, sourceHeight, targetWidth, targetHeight;
        int changedFirst, changedLast; // source rows changed between two frames
    } cases[] = {
        {512, 288, 1920, 1080, 16, 272}, {512, 384, 1024, 768, 64, 320}, {512, 384, 1280, 1024, 0, 1},
        {512, 256, 800, 300, 255, 256},  {500, 200, 333, 133, 100, 101},
    };
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.sourceWidth) + "x" + std::to_string(c.sourceHeight) + " to " +
                                 std::to_string(c.targetWidth) + "x" + std::to_string(c.targetHeight);
        Helper::Image32 source(c.sourceWidth, c.sourceHeight);
        fillRandom(source, 7);
        CrispScaler scaler(c.sourceWidth, c.sourceHeight, c.targetWidth, c.targetHeight);
        Helper::Image32 whole(c.targetWidth, c.targetHeight);
        scaler.scale(source, whole);

        // In three pieces, over a target that held something else: the same pixels.
        Helper::Image32 pieces(c.targetWidth, c.targetHeight);
        fillRandom(pieces, 8);
        const int third = c.targetHeight / 3;
        for (const auto& [top, bottom] :
             {std::pair{third, 2 * third}, std::pair{0, third}, std::pair{2 * third, c.targetHeight + 5}})
            scaler.scaleRows(source.getRow(0), source.getPitch(), pieces.getRow(0), pieces.getPitch(), top, bottom);
        EXPECT_EQ(differingRows(whole, pieces).second, 0) << name;

        // A change to some source rows reaches exactly the rows rowsReading names.
        for (int y = c.changedFirst; y < c.changedLast; ++y)
            for (int x = 0; x < c.sourceWidth; ++x)
                source.getRow(y)[x] ^= 0x00FFFFFFu;
        Helper::Image32 changed(c.targetWidth, c.targetHeight);
        scaler.scale(source, changed);
        int top = -1;
        int bottom = -1;
        scaler.rowsReading(c.changedFirst, c.changedLast, top, bottom);
        EXPECT_EQ(differingRows(whole, changed), std::make_pair(top, bottom)) << name;
        // Scaling only those rows over the old picture gives the new one.
        scaler.scaleRows(source.getRow(0), source.getPitch(), whole.getRow(0), whole.getPitch(), top, bottom);
        EXPECT_EQ(differingRows(whole, changed).second, 0) << name;
    }
    // Rows nobody reads: nothing.
    CrispScaler scaler(512, 256, 1920, 1080);
    int top = -1;
    int bottom = -1;
    scaler.rowsReading(300, 400, top, bottom);
    EXPECT_EQ(top, bottom);
}

TEST(CrispScaler, AtTheTargetsOwnSizeEachDirectionKeepsItsScaleAndItsCrispness)
{
    // Pieces of a larger picture placed by the caller: a 1366 x 683 frame (1365.9 wide by its
    // height: fitted it would lose a column) and a 15-row band brought to 40 rows.
    struct Piece {
        int sourceHeight, width, height, factor;
    } pieces[] = {{256, 1366, 683, 3}, {15, 1366, 40, 3}, {256, 1365, 682, 3}, {64, 700, 88, 4}};
    for (const Piece& piece : pieces) {
        const std::string size = std::to_string(piece.width) + "x" + std::to_string(piece.height);
        Helper::Image32 columns(512, piece.sourceHeight), rows(512, piece.sourceHeight);
        for (int y = 0; y < piece.sourceHeight; ++y)
            for (int x = 0; x < 512; ++x) {
                columns.getRow(y)[x] = x % 2 ? WHITE : BLACK;
                rows.getRow(y)[x] = y % 2 ? WHITE : BLACK;
            }
        CrispScaler scaler(512, piece.sourceHeight, piece.width, piece.height, false);
        EXPECT_EQ(scaler.getPicture(), (Helper::Rect{0, 0, piece.width, piece.height})) << size;
        EXPECT_EQ(scaler.getFactor(), piece.factor) << size;
        Helper::Image32 target(piece.width, piece.height);
        scaler.scale(columns, target);
        expectCrispLine(std::vector<uint32_t>(target.getRow(0), target.getRow(0) + piece.width), 512, size);
        scaler.scale(rows, target);
        std::vector<uint32_t> line;
        for (int y = 0; y < piece.height; ++y)
            line.push_back(at(target, piece.width - 1, y));
        expectCrispLine(line, piece.sourceHeight, size + " down");
        // The first and last rows are the source's own.
        EXPECT_EQ(line.front(), BLACK) << size;
        EXPECT_EQ(line.back(), piece.sourceHeight % 2 ? BLACK : WHITE) << size;
    }
}
