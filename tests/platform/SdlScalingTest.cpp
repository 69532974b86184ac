#include "platform/sdl/SdlScaling.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Where the picture goes, and what the two-step scale does to its edges, drawn by SDL's
// software renderer into memory.

namespace {

bool operator==(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

std::string text(const SDL_Rect& r)
{
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" + std::to_string(r.h);
}

// The picture drawn through SdlScaling::draw into an output of the given size; stripes of
// single black and white columns (vertical = false) or rows (vertical = true). frameHeight 0:
// the whole picture, else its rows from frameTop fill the output with bands around them.
std::vector<uint32_t> drawStripes(int outputWidth, int outputHeight, bool integerOnly, bool vertical, int frameTop = 0,
                                  int frameHeight = 0)
{
    SDL_Surface* output = SDL_CreateRGBSurfaceWithFormat(0, outputWidth, outputHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(output, nullptr, 0xFF123456u);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(output);
    SDL_Texture* picture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 512, 384);
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
    void* pixels = nullptr;
    int pitch = 0;
    SDL_LockTexture(picture, nullptr, &pixels, &pitch);
    for (int y = 0; y < 384; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
        for (int x = 0; x < 512; ++x)
            row[x] = ((vertical ? y : x) & 1) ? 0xFFFFFFFFu : 0xFF000000u;
    }
    SDL_UnlockTexture(picture);
    SDL_Texture* stage = nullptr;
    // Twice: the second frame reuses the stage.
    const CrispPlacement::Placement placed =
        CrispPlacement::place(512, 384, frameTop, frameHeight, outputWidth, outputHeight, integerOnly);
    EXPECT_TRUE(SdlScaling::draw(renderer, picture, placed, stage));
    EXPECT_TRUE(SdlScaling::draw(renderer, picture, placed, stage));
    SDL_RenderPresent(renderer);
    std::vector<uint32_t> result(static_cast<size_t>(outputWidth) * outputHeight);
    for (int y = 0; y < outputHeight; ++y)
        for (int x = 0; x < outputWidth; ++x)
            result[static_cast<size_t>(y) * outputWidth + x] =
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(output->pixels) + y * output->pitch)[x] & 0xFFFFFF;
    if (stage)
        SDL_DestroyTexture(stage);
    SDL_DestroyTexture(picture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(output);
    return result;
}

struct Edges {
    int runs = 0;          // stretches of pure black or white
    int blendedInARow = 0; // the longest stretch of blended pixels
    int blended = 0;
};

// Along a line of pixels: the pure runs and the blended pixels between them.
Edges edgesOf(const std::vector<uint32_t>& line)
{
    Edges edges;
    uint32_t last = 0x1;
    int blendedRun = 0;
    for (uint32_t pixel : line) {
        if (pixel == 0 || pixel == 0xFFFFFF) {
            if (pixel != last)
                ++edges.runs;
            last = pixel;
            blendedRun = 0;
        } else {
            ++edges.blended;
            last = 0x1;
            edges.blendedInARow = std::max(edges.blendedInARow, ++blendedRun);
        }
    }
    return edges;
}

} // namespace

TEST(SdlScaling, PictureFillsWhatFitsWithItsAspectCentred)
{
    struct Case {
        int outputWidth, outputHeight;
        bool integerOnly;
        SDL_Rect expected;
        int prescale;
    } cases[] = {
        {512, 384, false, {0, 0, 512, 384}, 0},
        {1024, 768, false, {0, 0, 1024, 768}, 0},
        {1920, 1080, false, {240, 0, 1440, 1080}, 3},
        {1920, 1080, true, {448, 156, 1024, 768}, 0},
        {1920, 1200, false, {160, 0, 1600, 1200}, 4},
        {2560, 1440, true, {512, 144, 1536, 1152}, 0},
        {1366, 768, false, {171, 0, 1024, 768}, 0},
        // Narrower than the picture's aspect: bars above and below.
        {1280, 1024, false, {0, 32, 1280, 960}, 3},
        // Smaller than the picture: brought down, whole multiples or not.
        {500, 200, false, {117, 0, 266, 200}, 1},
        {500, 200, true, {117, 0, 266, 200}, 1},
    };
    for (const Case& c : cases) {
        const SDL_Rect got = SdlScaling::fit(512, 384, c.outputWidth, c.outputHeight, c.integerOnly);
        EXPECT_TRUE(got == c.expected) << c.outputWidth << "x" << c.outputHeight << ": " << text(got);
        EXPECT_EQ(SdlScaling::prescale(512, 384, got), c.prescale) << c.outputWidth << "x" << c.outputHeight;
    }
}

TEST(SdlScaling, TheFrameFillsTheOutputAndTheRowsAroundItShowAsFarAsTheyFit)
{
    // The 512 x 256 frame in rows 64..319 of the 512 x 384 picture.
    struct Case {
        int outputWidth, outputHeight;
        bool integerOnly;
        int top, rows;  // the rows shown
        SDL_Rect frame; // where the frame lands
    } cases[] = {
        // 1920 x 960 frame, 60 output rows (16 picture rows at 3.75x) above and below.
        {1920, 1080, false, 48, 288, {0, 60, 1920, 960}},
        // The full width, 1366 x 683 (42 rows above, 43 below: 15 picture rows each side).
        {1366, 768, false, 49, 286, {0, 42, 1366, 683}},
        // A zoomed window resized tall: 700 x 350 from row 275, the whole picture around it.
        {700, 900, false, 0, 384, {0, 275, 700, 350}},
        // Room for the whole picture: today's picture at twice its size.
        {1024, 768, false, 0, 384, {0, 128, 1024, 512}},
        {1280, 1024, false, 0, 384, {0, 192, 1280, 640}},
        // Wider than 2:1: no band, the frame fills the height.
        {2560, 1080, false, 64, 256, {200, 0, 2160, 1080}},
        {800, 300, false, 64, 256, {100, 0, 600, 300}},
        // A window resized taller: the frame fills its width.
        {800, 1000, false, 0, 384, {0, 300, 800, 400}},
        // Whole multiples: 3 x at 1920 x 1080, 1536 x 768 and 52 picture rows each side.
        {1920, 1080, true, 12, 360, {192, 156, 1536, 768}},
    };
    for (const Case& c : cases) {
        const std::string name =
            std::to_string(c.outputWidth) + "x" + std::to_string(c.outputHeight) + (c.integerOnly ? " integer" : "");
        const SDL_Rect shown = SdlScaling::shownRows(512, 384, 64, 256, c.outputWidth, c.outputHeight, c.integerOnly);
        EXPECT_EQ(shown.x, 0) << name;
        EXPECT_EQ(shown.w, 512) << name;
        EXPECT_EQ(shown.y, c.top) << name;
        EXPECT_EQ(shown.h, c.rows) << name;
        // The frame where it fits alone, the bands right against it.
        const CrispPlacement::Placement placed =
            CrispPlacement::place(512, 384, 64, 256, c.outputWidth, c.outputHeight, c.integerOnly);
        const CrispPlacement::Area& frame = placed.frame;
        EXPECT_TRUE((SDL_Rect{frame.x, frame.y, frame.width, frame.height}) == c.frame) << name;
        EXPECT_EQ(placed.bandRows, 64 - c.top) << name;
        EXPECT_TRUE(SdlScaling::fit(512, 256, c.outputWidth, c.outputHeight, c.integerOnly) == c.frame) << name;
    }
    // No frame, or one outside the picture: the whole picture.
    EXPECT_TRUE(SdlScaling::shownRows(512, 384, 0, 0, 1920, 1080, false) == (SDL_Rect{0, 0, 512, 384}));
    EXPECT_TRUE(SdlScaling::shownRows(512, 384, 200, 256, 1920, 1080, false) == (SDL_Rect{0, 0, 512, 384}));
}

TEST(SdlScaling, BetweenTwoSourcePixelsAtMostOneOutputPixelIsBlended)
{
    struct Case {
        int outputWidth, outputHeight;
        bool integerOnly;
    } cases[] = {{1920, 1080, false}, {1280, 1024, false}, {1920, 1080, true},
                 {1024, 768, false},  {700, 500, false},   {600, 450, false}};
    for (const Case& c : cases) {
        const SDL_Rect target = SdlScaling::fit(512, 384, c.outputWidth, c.outputHeight, c.integerOnly);
        const std::string name =
            std::to_string(c.outputWidth) + "x" + std::to_string(c.outputHeight) + (c.integerOnly ? " integer" : "");
        const std::vector<uint32_t> columns = drawStripes(c.outputWidth, c.outputHeight, c.integerOnly, false);
        const int middle = target.y + target.h / 2;
        std::vector<uint32_t> row(columns.begin() + static_cast<ptrdiff_t>(middle) * c.outputWidth + target.x,
                                  columns.begin() + static_cast<ptrdiff_t>(middle) * c.outputWidth + target.x +
                                      target.w);
        Edges across = edgesOf(row);
        // 511 edges between the columns, at most one blended pixel each. Twice enlarged or
        // more, every column also keeps a pure pixel, so no two blended pixels touch.
        EXPECT_LE(across.blended, 511) << name;
        if (target.w >= 2 * 512) {
            EXPECT_EQ(across.runs, 512) << name << ": every source column shows";
            EXPECT_LE(across.blendedInARow, 1) << name;
        }
        if (c.integerOnly || SdlScaling::prescale(512, 384, target) == 0) {
            EXPECT_EQ(across.blended, 0) << name;
        }
        // Black bars left and right, the old contents gone.
        if (target.x > 0) {
            EXPECT_EQ(columns[static_cast<size_t>(middle) * c.outputWidth], 0u) << name;
            EXPECT_EQ(columns[static_cast<size_t>(middle) * c.outputWidth + c.outputWidth - 1], 0u) << name;
        }

        const std::vector<uint32_t> rows = drawStripes(c.outputWidth, c.outputHeight, c.integerOnly, true);
        std::vector<uint32_t> column;
        for (int y = target.y; y < target.y + target.h; ++y)
            column.push_back(rows[static_cast<size_t>(y) * c.outputWidth + target.x + target.w / 2]);
        Edges down = edgesOf(column);
        EXPECT_LE(down.blended, 383) << name;
        if (target.h >= 2 * 384) {
            EXPECT_EQ(down.runs, 384) << name << ": every source row shows";
            EXPECT_LE(down.blendedInARow, 1) << name;
        }
        if (target.y > 0) {
            EXPECT_EQ(rows[static_cast<size_t>(target.x + 1)], 0u) << name;
        }
    }
}

// Where the frame fills the output, its first and last rows are its own, never blended with the
// band's rows beside them, and the bands end on its edges; wherever the frame's edges fall.
TEST(SdlScaling, FrameEdgesAreWholeRowsWithTheBandsDrawnApart)
{
    struct Case {
        int outputWidth, outputHeight;
        bool integerOnly;
    } cases[] = {{1366, 768, false}, {700, 900, false},  {1920, 1080, false}, {1280, 1024, false},
                 {1025, 700, false}, {1920, 1080, true}, {600, 777, false}};
    for (const Case& c : cases) {
        const std::string name =
            std::to_string(c.outputWidth) + "x" + std::to_string(c.outputHeight) + (c.integerOnly ? " integer" : "");
        const CrispPlacement::Placement placed =
            CrispPlacement::place(512, 384, 64, 256, c.outputWidth, c.outputHeight, c.integerOnly);
        const CrispPlacement::Area& frame = placed.frame;
        ASSERT_GT(placed.bandRows, 0) << name;
        const std::vector<uint32_t> rows = drawStripes(c.outputWidth, c.outputHeight, c.integerOnly, true, 64, 256);
        std::vector<uint32_t> column;
        const int x = frame.x + frame.width / 2;
        for (int y = 0; y < c.outputHeight; ++y)
            column.push_back(rows[static_cast<size_t>(y) * c.outputWidth + x]);
        // Row 64 (even) is black, row 319 (odd) white; the bands' rows next to them the other way.
        EXPECT_EQ(column[static_cast<size_t>(frame.y)], 0x000000u) << name;
        EXPECT_EQ(column[static_cast<size_t>(frame.y + frame.height - 1)], 0xFFFFFFu) << name;
        const std::vector<uint32_t> inFrame(column.begin() + frame.y, column.begin() + frame.y + frame.height);
        EXPECT_LE(edgesOf(inFrame).blended, 255) << name;
        if (frame.height >= 2 * 256) {
            EXPECT_EQ(edgesOf(inFrame).runs, 256) << name << ": every frame row shows";
        }
        // The bands: lit from their first row to their last, black beyond.
        const CrispPlacement::Area above = placed.above();
        const CrispPlacement::Area below = placed.below();
        if (above.y > 0) {
            EXPECT_EQ(column[static_cast<size_t>(above.y - 1)], 0u) << name;
        }
        if (below.y + below.height < c.outputHeight) {
            EXPECT_EQ(column[static_cast<size_t>(below.y + below.height)], 0u) << name;
        }
        const std::vector<uint32_t> inAbove(column.begin() + above.y, column.begin() + above.y + above.height);
        EXPECT_LE(edgesOf(inAbove).blended, placed.bandRows - 1) << name;
        // The frame's white last row from its first column to its last, black beside it.
        const size_t last = static_cast<size_t>(frame.y + frame.height - 1) * c.outputWidth;
        EXPECT_EQ(rows[last + static_cast<size_t>(frame.x)], 0xFFFFFFu) << name;
        EXPECT_EQ(rows[last + static_cast<size_t>(frame.x + frame.width - 1)], 0xFFFFFFu) << name;
        if (frame.x > 0) {
            EXPECT_EQ(rows[last + static_cast<size_t>(frame.x - 1)], 0u) << name;
        }
    }
}
