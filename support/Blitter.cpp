#include "support/Blitter.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "support/BlitterPortable.h"
#include "support/Image32.h"

namespace Helper {

namespace {

constexpr std::array<uint8_t, 512> makeSaturation()
{
    std::array<uint8_t, 512> table{};
    for (int i = 0; i < 512; ++i)
        table[i] = static_cast<uint8_t>(i < 255 ? i : 255);
    return table;
}

template <typename T>
T* advance(T* row, int64_t pitch)
{
    return BlitterPortable::rowAfter(row, pitch);
}

// Both pixels' red and blue bytes, or green and alpha after a shift by 8, as two 16-bit lanes.
constexpr uint32_t LANES = 0x00FF00FFu;

// One bilinear step between two pixels with weight w (0..255) on the second.
inline uint32_t lerpPixel(uint32_t p0, uint32_t p1, uint32_t w)
{
    uint32_t rb = ((((p0 & LANES) * (255 - w)) >> 8) & LANES) + ((((p1 & LANES) * w) >> 8) & LANES);
    uint32_t ga = (((((p0 >> 8) & LANES) * (255 - w)) >> 8) & LANES) + (((((p1 >> 8) & LANES) * w) >> 8) & LANES);
    return rb | (ga << 8);
}

// A block at (x, y, w, h) of one image and the matching position (mx, my) in the other one.
// Cutting the block moves the matching position along. 64 bits, so no sum overflows.
struct Block {
    int64_t x, y, w, h;
    int64_t mx, my;

    void cut(int64_t left, int64_t top, int64_t right, int64_t bottom)
    {
        if (x < left) {
            w -= left - x;
            mx += left - x;
            x = left;
        }
        if (y < top) {
            h -= top - y;
            my += top - y;
            y = top;
        }
        if (x + w > right)
            w = right - x;
        if (y + h > bottom)
            h = bottom - y;
    }
    // Cuts the block as placed in the other image, to [0, right) x [0, bottom).
    void cutOther(int64_t right, int64_t bottom)
    {
        std::swap(x, mx);
        std::swap(y, my);
        cut(0, 0, right, bottom);
        std::swap(x, mx);
        std::swap(y, my);
    }
    bool empty() const { return w <= 0 || h <= 0; }
};

bool inside(const Rect& r, const Image& image)
{
    return r.x >= 0 && r.y >= 0 && r.width >= 1 && r.height >= 1 &&
           static_cast<int64_t>(r.x) + r.width <= image.getWidth() &&
           static_cast<int64_t>(r.y) + r.height <= image.getHeight();
}

// Walks the rows of the window of srcRect scaled to width x height by nearest neighbour, as
// scaleNearest defines it. For each window row j: rows(j, sourceRow, columns, sameAsPrevious),
// where the window's pixel i is sourceRow[columns[i]] and sameAsPrevious says that row j - 1
// took the same source row.
template <typename Rows>
void walkNearest(const uint32_t* srcPixels, const Rect& srcRect, int srcPitch, int width, int height,
                 const Rect& window, Rows rows)
{
    if (width < 1 || height < 1 || srcRect.width < 1 || srcRect.height < 1 || window.width < 1 || window.height < 1)
        return;
    float stepX = static_cast<float>(srcRect.width) / static_cast<float>(width);
    float stepY = static_cast<float>(srcRect.height) / static_cast<float>(height);
    // The columns are the same on every row: work them out once, from column 0 since each
    // one is a sum of the steps before it. Sums of a float step stay exact in a double for any
    // image size, as they do in extended precision.
    std::vector<int> columns(static_cast<size_t>(window.width));
    double fx = 0.0;
    for (int i = 0; i < window.x; ++i)
        fx += static_cast<double>(stepX);
    for (int& column : columns) {
        column = std::min(static_cast<int>(fx), srcRect.width - 1);
        fx += static_cast<double>(stepX);
    }
    const uint32_t* origin = advance(srcPixels, static_cast<int64_t>(srcRect.y) * srcPitch) + srcRect.x;
    int lastRow = srcRect.height - 1;
    float fy = 0.0f;
    for (int j = 0; j < window.y; ++j)
        fy += stepY;
    int previousRow = -1;
    for (int j = 0; j < window.height; ++j) {
        // The float sum can creep past the last row on very tall targets; stay inside.
        int row = std::min(static_cast<int>(fy), lastRow);
        rows(j, advance(origin, static_cast<int64_t>(row) * srcPitch), columns.data(), row == previousRow);
        previousRow = row;
        fy += stepY;
    }
}

// One scaled row: out[i] = sourceRow[columns[i]].
inline void gatherRow(const uint32_t* sourceRow, const int* column, uint32_t* out, int width)
{
    int i = 0;
    for (; i + 4 <= width; i += 4) {
        uint32_t p0 = sourceRow[column[i]];
        uint32_t p1 = sourceRow[column[i + 1]];
        uint32_t p2 = sourceRow[column[i + 2]];
        uint32_t p3 = sourceRow[column[i + 3]];
        out[i] = p0;
        out[i + 1] = p1;
        out[i + 2] = p2;
        out[i + 3] = p3;
    }
    for (; i < width; ++i)
        out[i] = sourceRow[column[i]];
}

// The window of the scaled picture written as a block at dstPixels; a row that repeats the
// previous one is copied from it.
void nearestWindow(const uint32_t* srcPixels, const Rect& srcRect, int srcPitch, int width, int height,
                   const Rect& window, uint32_t* dstPixels, int dstPitch)
{
    walkNearest(srcPixels, srcRect, srcPitch, width, height, window,
                [&](int j, const uint32_t* sourceRow, const int* columns, bool same) {
                    uint32_t* out = advance(dstPixels, static_cast<int64_t>(j) * dstPitch);
                    if (same)
                        std::memmove(out, advance(out, -static_cast<int64_t>(dstPitch)),
                                     static_cast<size_t>(window.width) * 4);
                    else
                        gatherRow(sourceRow, columns, out, window.width);
                });
}

} // namespace

constinit const std::array<uint8_t, 512> Blitter::saturation = makeSaturation();

Blitter::Blitter() : Blitter(BlitterPortable::kernels()) {}

Blitter::Blitter(const BlitterKernels& table) : rows(&table) {}

void Blitter::setAlpha(bool newFromSource, uint8_t newAlpha)
{
    fromSource = newFromSource ? 1 : 0;
    alpha = newAlpha;
}

void Blitter::setScaleMode(int mode)
{
    if (mode == SCALE_BILINEAR || mode == SCALE_NEAREST)
        scaleMode = mode;
}

void Blitter::copy(const Image& src, Image& dst)
{
    if (src.getWidth() != dst.getWidth() || src.getHeight() != dst.getHeight())
        return;
    rows->copyPixels(src.getPixels(), dst.getPixels(), src.getWidth(), src.getHeight(), src.getPitch(), dst.getPitch());
}

void Blitter::clear(Image& image, const Rect& rect, bool keepAlpha)
{
    // A rectangle reaching outside the image is cut to it rather than writing past the pixels.
    Block b{rect.x, rect.y, rect.width, rect.height, 0, 0};
    b.cut(0, 0, image.getWidth(), image.getHeight());
    if (b.empty())
        return;
    uint32_t* start = advance(image.getPixels(), b.y * image.getPitch()) + b.x;
    if (keepAlpha)
        rows->clearColor(start, static_cast<int>(b.w), static_cast<int>(b.h), image.getPitch());
    else
        rows->clearAll(start, static_cast<int>(b.w), static_cast<int>(b.h), image.getPitch());
}

void Blitter::blit(const Image& src, const Rect& srcRect, Image& dst, int x, int y, int mode)
{
    // BLIT_NOCLIP only promises that the rectangles lie inside; cutting them costs nothing then,
    // so both images' bounds are always enforced.
    Block b{x, y, srcRect.width, srcRect.height, srcRect.x, srcRect.y};
    b.cutOther(src.getWidth(), src.getHeight());
    b.cut(0, 0, dst.getWidth(), dst.getHeight());
    if (b.empty())
        return;
    const uint32_t* from = advance(src.getPixels(), b.my * src.getPitch()) + b.mx;
    uint32_t* to = advance(dst.getPixels(), b.y * dst.getPitch()) + b.x;
    draw(mode & ~BLIT_NOCLIP, from, to, static_cast<int>(b.w), static_cast<int>(b.h), src.getPitch(), dst.getPitch());
}

void Blitter::blitClipped(const Image& src, const Rect& srcRect, Image& dst, const Rect& clipRect, int x, int y,
                          int mode)
{
    if (mode < BLIT_COPY || mode > BLIT_ADD_KEYED)
        return;
    if (clipRect.width <= 0 || clipRect.height <= 0 || srcRect.width <= 0 || srcRect.height <= 0)
        return;
    Block b{x, y, srcRect.width, srcRect.height, srcRect.x, srcRect.y};
    b.cutOther(src.getWidth(), src.getHeight());
    b.cut(clipRect.x, clipRect.y, static_cast<int64_t>(clipRect.x) + clipRect.width,
          static_cast<int64_t>(clipRect.y) + clipRect.height);
    // The clip rectangle is trusted no further than dst's own bounds.
    b.cut(0, 0, dst.getWidth(), dst.getHeight());
    if (b.empty())
        return;
    const uint32_t* from = advance(src.getPixels(), b.my * src.getPitch()) + b.mx;
    uint32_t* to = advance(dst.getPixels(), b.y * dst.getPitch()) + b.x;
    draw(mode, from, to, static_cast<int>(b.w), static_cast<int>(b.h), src.getPitch(), dst.getPitch());
}

void Blitter::stretchBlit(const Image& src, const Rect& srcRect, Image& dst, const Rect& dstRect, int mode)
{
    // A source rectangle outside the source image has no pixels to scale: nothing is drawn.
    if (!inside(srcRect, src))
        return;
    // Checked per side: the product of two negative sizes is positive.
    if (dstRect.width <= 0 || dstRect.height <= 0)
        return;
    const Rect& clip = *dst.getRect();
    Block b{dstRect.x, dstRect.y, dstRect.width, dstRect.height, 0, 0};
    b.cut(clip.x, clip.y, static_cast<int64_t>(clip.x) + clip.width, static_cast<int64_t>(clip.y) + clip.height);
    // getRect() is the whole image for every image; cut to the pixels in case one is not.
    b.cut(0, 0, dst.getWidth(), dst.getHeight());
    if (b.empty())
        return;
    int drawMode = mode & ~BLIT_NOCLIP;
    if (drawMode < BLIT_COPY || drawMode > BLIT_ADD_KEYED)
        return;
    uint32_t* to = advance(dst.getPixels(), b.y * dst.getPitch()) + b.x;
    // The offsets into the (scaled) source are what was cut off dstRect's top-left.
    int offsetX = static_cast<int>(b.x - dstRect.x);
    int offsetY = static_cast<int>(b.y - dstRect.y);
    if (dstRect.width == srcRect.width && dstRect.height == srcRect.height) {
        const uint32_t* from =
            advance(src.getPixels(), static_cast<int64_t>(srcRect.y + offsetY) * src.getPitch()) + srcRect.x + offsetX;
        draw(drawMode, from, to, static_cast<int>(b.w), static_cast<int>(b.h), src.getPitch(), dst.getPitch());
        return;
    }
    // Nearest scaling makes only the visible part of the scaled picture, row by row: the same
    // pixels the temporary image would carry there, without making (and page-faulting) a
    // picture that may be mostly off the frame. A copy goes straight into dst; the other modes
    // draw each scaled row from a one-row buffer. Only for a size whose temporary image would
    // surely be allocated (its failure is part of the contract), and not onto the image it
    // reads.
    constexpr int64_t DIRECT_LIMIT = int64_t{1} << 24;
    if (scaleMode == SCALE_NEAREST && &src != &dst &&
        static_cast<int64_t>(dstRect.width) * dstRect.height <= DIRECT_LIMIT) {
        const Rect window{offsetX, offsetY, static_cast<int>(b.w), static_cast<int>(b.h)};
        if (drawMode == BLIT_COPY) {
            nearestWindow(src.getPixels(), srcRect, src.getPitch(), dstRect.width, dstRect.height, window, to,
                          dst.getPitch());
            return;
        }
        std::vector<uint32_t> row(static_cast<size_t>(window.width));
        walkNearest(src.getPixels(), srcRect, src.getPitch(), dstRect.width, dstRect.height, window,
                    [&](int j, const uint32_t* sourceRow, const int* columns, bool same) {
                        if (!same)
                            gatherRow(sourceRow, columns, row.data(), window.width);
                        draw(drawMode, row.data(), advance(to, static_cast<int64_t>(j) * dst.getPitch()), window.width,
                             1, 0, dst.getPitch());
                    });
        return;
    }
    Image32 scaled(dstRect.width, dstRect.height);
    Rect scaledRect{0, 0, dstRect.width, dstRect.height};
    if (scaleMode == SCALE_BILINEAR)
        scaleBilinear(src.getPixels(), srcRect, src.getPitch(), src.getWidth(), src.getHeight(), scaled.getPixels(),
                      scaledRect, scaled.getPitch());
    else
        scaleNearest(src.getPixels(), srcRect, src.getPitch(), scaled.getPixels(), scaledRect, scaled.getPitch());
    const uint32_t* from = advance(scaled.getPixels(), static_cast<int64_t>(offsetY) * scaled.getPitch()) + offsetX;
    draw(drawMode, from, to, static_cast<int>(b.w), static_cast<int>(b.h), scaled.getPitch(), dst.getPitch());
}

void Blitter::draw(int mode, const uint32_t* s, uint32_t* d, int w, int h, int sp, int dp)
{
    // One routine per mode and alpha source, chosen once for the whole block; the keyed modes
    // key on black.
    const BlitterKernels& k = *rows;
    switch (mode) {
    case BLIT_COPY: k.copyPixels(s, d, w, h, sp, dp); break;
    case BLIT_BLEND:
        fromSource ? k.blendSourceAlpha(s, d, w, h, sp, dp) : k.blendConstant(s, d, alpha, w, h, sp, dp);
        break;
    case BLIT_ADD: k.addPixels(s, d, w, h, sp, dp); break;
    case BLIT_ADD_ALPHA:
        fromSource ? k.addSourceAlpha(s, d, w, h, sp, dp) : k.addConstant(s, d, alpha, w, h, sp, dp);
        break;
    case BLIT_COPY_KEYED: k.copyKeyed(s, d, 0, w, h, sp, dp); break;
    case BLIT_BLEND_KEYED:
        fromSource ? k.blendSourceAlphaKeyed(s, d, 0, w, h, sp, dp)
                   : k.blendConstantKeyed(s, d, alpha, 0, w, h, sp, dp);
        break;
    case BLIT_ADD_KEYED: k.addKeyed(s, d, 0, w, h, sp, dp); break;
    default: break; // modes outside the table draw nothing
    }
}

// Row routines: the callers have clipped; these trust their blocks.

void Blitter::scaleNearest(const uint32_t* srcPixels, const Rect& srcRect, int srcPitch, uint32_t* dstPixels,
                           const Rect& dstRect, int dstPitch)
{
    nearestWindow(srcPixels, srcRect, srcPitch, dstRect.width, dstRect.height,
                  Rect{0, 0, dstRect.width, dstRect.height}, dstPixels, dstPitch);
}

void Blitter::scaleBilinear(const uint32_t* srcPixels, const Rect& srcRect, int srcPitch, int srcWidth, int srcHeight,
                            uint32_t* dstPixels, const Rect& dstRect, int dstPitch)
{
    if (dstRect.width < 1 || dstRect.height < 1 || srcRect.width < 1 || srcRect.height < 1)
        return;
    // 16.16 fixed point, in 64 bits so that wide sources do not overflow.
    int64_t stepX = (static_cast<int64_t>(srcRect.width) << 16) / dstRect.width;
    int64_t stepY = (static_cast<int64_t>(srcRect.height) << 16) / dstRect.height;
    const uint32_t* origin = advance(srcPixels, static_cast<int64_t>(srcRect.y) * srcPitch) + srcRect.x;
    // A neighbour beyond srcRect is still read from the image; only one beyond the image's last
    // column or row takes the nearest pixel inside it. Relative to srcRect's top-left.
    int64_t lastColumn = static_cast<int64_t>(srcWidth) - 1 - srcRect.x;
    int64_t lastRow = static_cast<int64_t>(srcHeight) - 1 - srcRect.y;
    uint32_t* dstRow = dstPixels;
    for (int j = 0; j < dstRect.height; ++j) {
        int64_t fy = j * stepY;
        int row = static_cast<int>(fy >> 16);
        uint32_t wy = static_cast<uint32_t>(fy >> 8) & 255u;
        const uint32_t* top = advance(origin, static_cast<int64_t>(row) * srcPitch);
        const uint32_t* bottom = row < lastRow ? advance(top, srcPitch) : top;
        int64_t fx = 0;
        for (int i = 0; i < dstRect.width; ++i) {
            int column = static_cast<int>(fx >> 16);
            uint32_t wx = static_cast<uint32_t>(fx >> 8) & 255u;
            int right = column < lastColumn ? column + 1 : column;
            uint32_t upper = lerpPixel(top[column], top[right], wx);
            uint32_t lower = lerpPixel(bottom[column], bottom[right], wx);
            dstRow[i] = lerpPixel(upper, lower, wy);
            fx += stepX;
        }
        dstRow = advance(dstRow, dstPitch);
    }
}

} // namespace Helper
