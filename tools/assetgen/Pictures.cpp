#include "tools/assetgen/Pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/assetgen/Motifs.h"
#include "tools/assetgen/Noise.h"

using namespace Palette;

namespace Pictures {

namespace {

constexpr float PI = 3.14159265f;

float bump(float x, float centre, float width)
{
    float t = (x - centre) / width;
    return std::exp(-t * t);
}

// The largest size up to maxSize at which line fits into width pixels.
int fitSize(TextRenderer& fonts, const std::string& face, int maxSize, const std::string& line, float width, float tracking = 0)
{
    int size = maxSize;
    while (size > 8 && fonts.line(face, size, line, tracking).width() > width)
        --size;
    return size;
}

// A dark rounded panel with a thin gold rim.
void panel(Canvas& canvas, float x0, float y0, float x1, float y1, float radius, float opacity)
{
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hw = (x1 - x0) / 2, hh = (y1 - y0) / 2;
    canvas.shape(x0, y0, x1, y1, [&](float x, float y) { return Sdf::box(x, y, cx, cy, hw, hh, radius); },
                 withAlpha(GOLD, 0.8f * opacity));
    canvas.shape(x0, y0, x1, y1, [&](float x, float y) { return Sdf::box(x, y, cx, cy, hw - 1.5f, hh - 1.5f, radius - 1.5f); },
                 [&](float, float y) { return withAlpha(mix(INK, DEEP, (y - y0) / (y1 - y0) * 0.6f), opacity); });
}

} // namespace

Canvas font(TextRenderer& fonts)
{
    // 16 x 16 cells of 16 pixels holding a small condensed face: the frame counter's box is
    // 9 rows by 53 columns, and the curved scroller magnifies its source rows about three times.
    // Ink starts in each cell's first column, so with the drawing's 2-pixel spacing letters
    // stand one pixel apart.
    const int cell = 16, size = 9, baseline = 10;
    Canvas canvas(cell * 16, cell * 16);
    for (int code = 0; code < 256; ++code) {
        const int cx = (code % 16) * cell, cy = (code / 16) * cell;
        if (code == 32 || code == 160) {
            // The width of a space is its last inked column less one: one nearly invisible
            // pixel in column 3 gives it an advance of 4 pixels with the spacing.
            canvas.at(cx + 3, cy + cell - 1) = withAlpha(CREAM, 1.0f / 255.0f);
            continue;
        }
        if (code < 33 || (code >= 127 && code < 161))
            continue;
        int left = 0, top = 0;
        Mask glyph = fonts.glyph(TextRenderer::CONDENSED_BOLD, size, static_cast<unsigned char>(code), left, top);
        // Faint anti-aliasing fringes would widen every letter by a column: drop them, then
        // start the ink in the cell's first column.
        int first = glyph.width(), last = -1;
        for (int y = 0; y < glyph.height(); ++y)
            for (int x = 0; x < glyph.width(); ++x) {
                if (glyph.at(x, y) < 0.3f)
                    glyph.at(x, y) = 0;
                else {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
            }
        if (last < 0)
            continue;
        const int gy = baseline - top;
        for (int y = 0; y < glyph.height(); ++y)
            for (int x = first; x <= last; ++x) {
                const int px = x - first, py = gy + y;
                if (px >= cell || py < 0 || py >= cell)
                    continue;
                const float coverage = std::min(1.0f, glyph.at(x, y) * 1.15f);
                if (coverage > 0)
                    canvas.at(cx + px, cy + py) = withAlpha(mix(CREAM, GOLD, clamp01((py - 3) / 9.0f)), coverage);
            }
    }
    return canvas;
}

Canvas loading(TextRenderer& fonts)
{
    Canvas canvas(512, 256);
    Motifs::nightMarsh(canvas, 180, false, 41);
    Motifs::vignette(canvas, 0.6f);
    Motifs::quill(canvas, 66, 186, -0.9f, 100, CREAM, GOLD);
    Motifs::text(canvas, fonts, TextRenderer::SERIF_BOLD, 34, "QUILLMARSH", 300, 96, CREAM, GOLD, INK, 2, withAlpha(GOLD, 0.35f), 2);
    Motifs::text(canvas, fonts, TextRenderer::SANS, 13, "loading the marsh...", 300, 128, CREAM, CREAM, INK, 1, {});
    return canvas;
}

Canvas icon()
{
    Canvas canvas(64, 64);
    canvas.shape(0, 0, 64, 64, [](float x, float y) { return Sdf::box(x, y, 32, 32, 31, 31, 12); },
                 [](float x, float y) { return mix(TEAL, INK, clamp01((x + y) / 128.0f)); });
    Motifs::quill(canvas, 14, 52, -0.85f, 56, CREAM, GOLD);
    return canvas;
}

Canvas launcherBackground(TextRenderer& fonts)
{
    Canvas canvas(500, 200);
    Motifs::nightMarsh(canvas, 140, false, 7);
    Motifs::vignette(canvas, 0.5f);
    Motifs::quill(canvas, 30, 70, -0.7f, 60, CREAM, GOLD);
    Motifs::text(canvas, fonts, TextRenderer::SERIF_BOLD, 36, "QUILLMARSH", 250, 36, CREAM, GOLD, INK, 2, withAlpha(GOLD, 0.4f), 3);
    Motifs::text(canvas, fonts, TextRenderer::SANS, 12, "a real-time demo by Tessavine", 250, 64, CREAM, CREAM, INK, 1, {});
    panel(canvas, 40, 78, 460, 122, 10, 0.55f);
    Motifs::text(canvas, fonts, TextRenderer::SANS, 11, "space plays  \xb7  escape leaves", 250, 148, CREAM, CREAM, INK, 1, {});
    // Thin gold border: the window has no frame of its own.
    canvas.shape(0, 0, 500, 200, [](float x, float y) {
        float outer = Sdf::box(x, y, 250, 100, 248, 98, 6);
        float inner = Sdf::box(x, y, 250, 100, 247, 97, 5);
        return std::max(outer, -inner);
    }, withAlpha(GOLD, 0.85f));
    return canvas;
}

Canvas button(TextRenderer& fonts, const std::string& label, bool highlight)
{
    Canvas canvas(90, 30);
    const Rgba rim = highlight ? CREAM : GOLD;
    canvas.shape(0, 0, 90, 30, [](float x, float y) { return Sdf::box(x, y, 45, 15, 44, 14, 8); }, rim);
    canvas.shape(0, 0, 90, 30, [](float x, float y) { return Sdf::box(x, y, 45, 15, 42.5f, 12.5f, 6.5f); },
                 [&](float, float y) {
                     float t = y / 30.0f;
                     return highlight ? mix(hex(0xFFE08A), AMBER, t) : mix(mix(TEAL, DEEP, 0.4f), INK, t);
                 });
    // Sheen on the upper half.
    canvas.shape(0, 0, 90, 15, [](float x, float y) { return std::max(Sdf::box(x, y, 45, 15, 41, 11.5f, 6), y - 14.0f); },
                 withAlpha(CREAM, highlight ? 0.25f : 0.08f));
    const Rgba ink = highlight ? INK : CREAM;
    Motifs::text(canvas, fonts, TextRenderer::SANS_BOLD, 12, label, 45, 15.5f, ink, ink, {}, 0, {}, 1.5f);
    return canvas;
}

Canvas framePiece(int piece)
{
    Canvas canvas(16, 16);
    canvas.fill([](float x, float y) { return mix(DEEP, INK, Noise::fbm(x / 4, y / 4, 2, 4, 9) * 0.5f); });
    const int column = piece % 3, row = piece / 3;
    auto line = [&](float x0, float y0, float x1, float y1) {
        canvas.shape(x0 - 1, y0 - 1, x1 + 1, y1 + 1, [&](float x, float y) { return Sdf::segment(x, y, x0, y0, x1, y1, 0.8f); }, GOLD);
    };
    if (row == 0)
        line(column == 0 ? 4.0f : 0.0f, 3, column == 2 ? 12.0f : 16.0f, 3);
    if (row == 2)
        line(column == 0 ? 4.0f : 0.0f, 13, column == 2 ? 12.0f : 16.0f, 13);
    if (column == 0)
        line(3, row == 0 ? 4.0f : 0.0f, 3, row == 2 ? 12.0f : 16.0f);
    if (column == 2)
        line(13, row == 0 ? 4.0f : 0.0f, 13, row == 2 ? 12.0f : 16.0f);
    // Rounded corners join the edges.
    if (piece == 0 || piece == 2 || piece == 6 || piece == 8) {
        const float cx = column == 0 ? 4.0f : 12.0f, cy = row == 0 ? 4.0f : 12.0f;
        canvas.shape(0, 0, 16, 16, [&](float x, float y) {
            float ring = std::fabs(Sdf::circle(x, y, cx, cy, 1.0f)) - 0.8f;
            bool outward = (column == 0 ? x <= cx : x >= cx) && (row == 0 ? y <= cy : y >= cy);
            return outward ? ring : 10.0f;
        }, GOLD);
    }
    return canvas;
}

Canvas tunnel()
{
    // Fish scales of 32 x 16 cells with every other row shifted, wrapped at 256 so the
    // picture tiles in both directions.
    const int size = 256, cellW = 32, cellH = 16;
    const float radius = 18.5f;
    Canvas canvas(size, size);
    auto wrap = [&](float d) { return d - size * std::floor((d + size / 2.0f) / size); };
    canvas.fill([&](float x, float y) {
        int bestRow = -1000, bestCol = 0;
        float bestD = 0;
        const int row0 = static_cast<int>(std::floor(y / cellH));
        for (int j = row0 - 2; j <= row0 + 1; ++j) {
            const float cy = j * cellH + 0.0f;
            const float shift = (((j % 2) + 2) % 2) ? cellW / 2.0f : 0.0f;
            const int col0 = static_cast<int>(std::floor((x - shift) / cellW));
            for (int i = col0 - 1; i <= col0 + 1; ++i) {
                const float cx = i * cellW + shift + cellW / 2.0f;
                float d = std::hypot(wrap(x - cx), wrap(y - cy));
                if (d < radius && y >= cy - 2 && j > bestRow) {
                    bestRow = j;
                    bestCol = i;
                    bestD = d;
                }
            }
        }
        const int rows = size / cellH, cols = size / cellW;
        const int hr = ((bestRow % rows) + rows) % rows, hc = ((bestCol % cols) + cols) % cols;
        const float pick = Noise::hash(hc, hr, 77);
        Rgba base = pick < 0.45f ? TEAL : pick < 0.8f ? mix(MARSH, TEAL, 0.5f) : mix(DEEP, TEAL, 0.4f);
        const float t = bestD / radius;
        Rgba c = mix(scaled(base, 1.15f), scaled(base, 0.45f), t * t);
        c = mix(c, GOLD, smooth(0.82f, 0.95f, t) * (1 - smooth(0.97f, 1.0f, t)));
        c = mix(c, INK, smooth(0.96f, 1.0f, t) * 0.8f);
        // Weathering, periodic over the picture.
        float grime = Noise::fbm(x / 32.0f, y / 32.0f, 4, 8, 5);
        c = scaled(c, 0.7f + 0.5f * grime);
        c.a = 1;
        return c;
    });
    return canvas;
}

Canvas screamBackground()
{
    Canvas canvas(256, 256);
    canvas.fill([](float x, float y) {
        const float cx = 100, cy = 100;
        float r = std::hypot(x - cx, y - cy), a = std::atan2(y - cy, x - cx);
        float v = r * 0.045f + std::sin(a * 2 + r * 0.03f) * 0.5f + Noise::fbm(x / 40, y / 40, 3, 0, 13) * 1.2f;
        float band = 0.5f + 0.5f * std::cos(v * 2 * PI);
        float which = std::fmod(std::floor(v), 3.0f);
        Rgba c0 = which < 1 ? CORAL : which < 2 ? AMBER : mix(PLUM, CORAL, 0.4f);
        Rgba c = mix(scaled(c0, 0.55f), c0, band);
        c.a = 0.9f * smooth(0, 70, x);
        return c;
    });
    return canvas;
}

Canvas screamForeground()
{
    Canvas canvas(200, 256);
    const Rgba skin = mix(CREAM, MARSH, 0.28f);
    const Rgba coat = mix(INK, PLUM, 0.5f);
    // Coat and neck.
    canvas.shape(0, 170, 200, 256, [](float x, float y) { return Sdf::ellipse(x, y, 100, 268, 96, 78); },
                 [&](float x, float) { return scaled(coat, 0.8f + 0.4f * clamp01(1 - std::fabs(x - 100) / 100)); });
    canvas.shape(70, 150, 130, 210, [](float x, float y) { return Sdf::box(x, y, 100, 185, 20, 30, 10); }, scaled(skin, 0.75f));
    // Head: a long pale oval, shaded toward its rim.
    auto head = [](float x, float y) { return Sdf::ellipse(x, y, 100, 100, 52, 80); };
    canvas.shape(40, 14, 160, 186, [&](float x, float y) { return head(x, y) - 2; }, INK);
    canvas.shape(40, 14, 160, 186, head, [&](float x, float y) {
        float rim = clamp01(-head(x, y) / 30.0f);
        float blotch = Noise::fbm(x / 14, y / 14, 3, 0, 4);
        return scaled(skin, (0.55f + 0.45f * std::sqrt(rim)) * (0.9f + 0.2f * blotch));
    });
    // Eye sockets and the long open mouth.
    for (float ex : {80.0f, 120.0f})
        canvas.shape(ex - 14, 70, ex + 14, 110, [&](float x, float y) { return Sdf::ellipse(x, y, ex, 90, 11, 16); },
                     [&](float x, float y) { return mix(INK, DEEP, clamp01(1 - std::hypot(x - ex, y - 93) / 12)); });
    for (float nx : {95.0f, 105.0f})
        canvas.shape(nx - 3, 116, nx + 3, 124, [&](float x, float y) { return Sdf::ellipse(x, y, nx, 120, 2, 3); }, scaled(skin, 0.35f));
    canvas.shape(84, 124, 116, 176, [](float x, float y) { return Sdf::ellipse(x, y, 100, 150, 13, 25); },
                 [](float x, float y) { return mix(INK, hex(0x5A1A22), clamp01(1 - std::hypot(x - 100, y - 158) / 20)); });
    // Hands pressed to the cheeks, arms rising from the coat.
    for (int side = 0; side < 2; ++side) {
        const float s = side == 0 ? -1.0f : 1.0f;
        const float hx = 100 + s * 52, hy = 135;
        auto arm = [&](float x, float y) { return Sdf::segment(x, y, 100 + s * 80, 256, hx + s * 4, hy + 28, 15); };
        canvas.shape(0, 120, 200, 256, [&](float x, float y) { return arm(x, y) - 1.5f; }, INK);
        canvas.shape(0, 120, 200, 256, arm, [&](float x, float) {
            return scaled(coat, 1.0f + 0.5f * clamp01(1 - std::fabs(x - (hx + s * 10)) / 30));
        });
        auto palm = [&](float x, float y) {
            float d = Sdf::ellipse(x, y, hx, hy + 8, 14, 24);
            for (int f = 0; f < 4; ++f) {
                float fx = hx - s * 2 + s * (f - 1.5f) * 5.5f;
                d = std::min(d, Sdf::segment(x, y, fx, hy - 4, fx - s * 5, hy - 34 + std::fabs(f - 1.5f) * 5, 3.6f));
            }
            return d;
        };
        canvas.shape(hx - 30, hy - 50, hx + 30, hy + 40, [&](float x, float y) { return palm(x, y) - 1.5f; }, INK);
        canvas.shape(hx - 30, hy - 50, hx + 30, hy + 40, palm,
                     [&](float, float y) { return scaled(skin, 0.8f + 0.2f * clamp01((hy + 30 - y) / 60)); });
    }
    return canvas;
}

Canvas scrollerText(TextRenderer& fonts)
{
    const std::string line =
        "QUILLMARSH  \xb7  a small demo from Tessavine, drawn in software one pixel at a time  \xb7  "
        "greetings to every crew that still counts cycles  \xb7  the reeds are listening, the water "
        "remembers  \xb7  stay for the drop  \xb7  ";
    int baseline = 0;
    Mask mask = fonts.line(TextRenderer::SANS_BOLD, 17, line, 0.5f, &baseline);
    const int height = 25;
    // A translucent ribbon with gold edges keeps the letters readable over busy pictures.
    Canvas canvas(mask.width() + 4, height);
    canvas.fill([&](float x, float y) {
        const float ends = smooth(0, 24, x) * smooth(0, 24, canvas.width() - x);
        if (y < 1 || y > height - 1)
            return withAlpha(GOLD, 0.85f * ends);
        return withAlpha(INK, 0.55f * ends);
    });
    const int y = (height - mask.height()) / 2;
    canvas.paint(mask.padded(1).dilated(1.2f), 1, y - 1, INK);
    canvas.paint(mask, 2, y, [&](float, float py) { return mix(CREAM, GOLD, clamp01((py - y - 4) / 14.0f)); });
    return canvas;
}

Canvas star(int frame)
{
    Canvas canvas(64, 64, hex(0x000000));
    if (frame == 0)
        return canvas;
    const float f = static_cast<float>(frame);
    const float core = 2.2f + 2.5f * bump(f, 3, 2.5f);
    const float ray = 6 + 14 * bump(f, 4, 3);
    const float brightness = 0.55f + 0.45f * bump(f, 3, 4);
    const Rgba colour = frame < 5 ? CREAM : mix(GOLD, mix(TEAL, MARSH, 0.5f), (f - 5) / 10);
    canvas.fill([&](float x, float y) {
        float dx = x - 32, dy = y - 32;
        float d2 = dx * dx + dy * dy;
        float v = std::exp(-d2 / (core * core));
        v += std::exp(-std::fabs(dx) / 0.8f) * std::max(0.0f, 1 - std::fabs(dy) / ray);
        v += std::exp(-std::fabs(dy) / 0.8f) * std::max(0.0f, 1 - std::fabs(dx) / ray);
        float u = (dx + dy) * 0.7071f, w = (dx - dy) * 0.7071f;
        v += 0.5f * std::exp(-std::fabs(u) / 0.8f) * std::max(0.0f, 1 - std::fabs(w) / (ray * 0.45f));
        v += 0.5f * std::exp(-std::fabs(w) / 0.8f) * std::max(0.0f, 1 - std::fabs(u) / (ray * 0.45f));
        v += 0.35f * std::exp(-std::sqrt(d2) / (ray * 0.35f));
        v = clamp01(v * brightness);
        Rgba c = mix(colour, CREAM, clamp01(v * v));
        return Rgba{c.r * v, c.g * v, c.b * v, 1};
    });
    return canvas;
}

Canvas vuBars()
{
    Canvas canvas(512, 256);
    const float floor = 250;
    for (int column = 0; column < 64; ++column) {
        const float x0 = column * 8 + 1.0f, x1 = x0 + 6;
        const float k = std::fabs((x0 + 3) - 256) / 256;
        const float height = 14 + 96 * std::pow(k, 1.5f);
        const Rgba colour = k < 0.55f ? mix(MARSH, GOLD, k / 0.55f) : mix(GOLD, CORAL, (k - 0.55f) / 0.45f);
        for (float y = floor; y > floor - height; y -= 6) {
            const float top = y - 4;
            canvas.shape(x0, top, x1, y, [&](float px, float py) { return Sdf::box(px, py, (x0 + x1) / 2, (top + y) / 2, 3, 2, 1); },
                         [&](float, float py) { return withAlpha(mix(scaled(colour, 1.2f), colour, (py - top) / 4), 0.8f); });
        }
        // Faint reflection below the floor line.
        canvas.shape(x0, floor + 1, x1, 256, [&](float px, float py) { return Sdf::box(px, py, (x0 + x1) / 2, floor + 3.5f, 3, 2.5f, 1); },
                     withAlpha(colour, 0.3f));
    }
    return canvas;
}

Canvas man()
{
    Canvas canvas(64, 64);
    canvas.fill([](float x, float y) {
        float stripe = 0.5f + 0.5f * std::sin((x + y) * PI / 8);
        Rgba c = mix(TEAL, mix(TEAL, DEEP, 0.5f), stripe * 0.5f);
        if (x < 1 || y < 1)
            c = INK;
        return c;
    });
    auto body = [](float x, float y) {
        float d = Sdf::circle(x, y, 32, 17, 6.5f);
        d = std::min(d, Sdf::segment(x, y, 32, 26, 32, 40, 5.5f));
        d = std::min(d, Sdf::segment(x, y, 32, 29, 20, 19, 2.6f));
        d = std::min(d, Sdf::segment(x, y, 32, 29, 44, 19, 2.6f));
        d = std::min(d, Sdf::segment(x, y, 30, 40, 24, 55, 3.0f));
        d = std::min(d, Sdf::segment(x, y, 34, 40, 40, 55, 3.0f));
        return d;
    };
    canvas.shape(8, 4, 56, 62, [&](float x, float y) { return body(x, y) - 1.6f; }, INK);
    canvas.shape(8, 4, 56, 62, body, [](float, float y) { return mix(hex(0xFFE08A), AMBER, y / 64); });
    for (float ex : {29.5f, 34.5f})
        canvas.shape(ex - 2, 14, ex + 2, 18, [&](float x, float y) { return Sdf::circle(x, y, ex, 16, 1.0f); }, INK);
    canvas.shape(28, 18, 36, 23, [](float x, float y) { return std::max(std::fabs(Sdf::circle(x, y, 32, 18.5f, 3)) - 0.6f, 19.5f - y); }, INK);
    return canvas;
}

Canvas hand(bool left, int pose)
{
    const int width = left ? 320 : 256;
    Canvas canvas(width, 256);
    // Visible area: columns 64..319 of the left picture, 0..255 of the right one.
    const float offset = left ? 64.0f : 0.0f;
    const float cx = offset + 128, cy = 182, radius = 66;
    // Deck: plinth, platter, grooves, label.
    canvas.shape(offset + 4, 84, offset + 252, 256, [&](float x, float y) { return Sdf::box(x, y, cx, 190, 122, 100, 14); },
                 withAlpha(GOLD, 0.9f));
    canvas.shape(offset + 4, 84, offset + 252, 256, [&](float x, float y) { return Sdf::box(x, y, cx, 190, 120, 98, 12); },
                 [&](float, float y) { return mix(DEEP, INK, clamp01((y - 90) / 160)); });
    canvas.shape(cx - radius, cy - radius, cx + radius, cy + radius, [&](float x, float y) { return Sdf::circle(x, y, cx, cy, radius); },
                 [&](float x, float y) {
                     float r = std::hypot(x - cx, y - cy);
                     float groove = 0.5f + 0.5f * std::sin(r * 2.1f);
                     float sheen = std::pow(std::fabs(std::cos(std::atan2(y - cy, x - cx) - 0.8f)), 8.0f);
                     return mix(hex(0x101318), hex(0x2A3440), groove * 0.35f + sheen * 0.4f);
                 });
    const float spin = (left ? 0.4f : -0.4f) * pose;
    canvas.shape(cx - 28, cy - 28, cx + 28, cy + 28, [&](float x, float y) { return Sdf::circle(x, y, cx, cy, 26); },
                 [&](float x, float y) {
                     float a = std::atan2(y - cy, x - cx) - spin;
                     return std::cos(a) > 0.9f && std::hypot(x - cx, y - cy) > 8 ? GOLD : CORAL;
                 });
    canvas.shape(cx - 4, cy - 4, cx + 4, cy + 4, [&](float x, float y) { return Sdf::circle(x, y, cx, cy, 3); }, CREAM);

    // The hand rests on the record and turns it between three poses.
    const float s = left ? -1.0f : 1.0f;
    const float angle = (left ? -2.25f + 0.22f * pose : -0.89f - 0.22f * pose);
    const float hx = cx + std::cos(angle) * 40, hy = cy + std::sin(angle) * 40;
    const float shoulderX = left ? offset - 70.0f : offset + 320.0f, shoulderY = 40;
    float ax = shoulderX - hx, ay = shoulderY - hy;
    const float len = std::hypot(ax, ay);
    ax /= len;
    ay /= len;
    const float wx = hx + ax * 38, wy = hy + ay * 38;
    const Rgba sleeve = CORAL, skin = mix(CREAM, AMBER, 0.35f);
    auto arm = [&](float x, float y) { return Sdf::segment(x, y, shoulderX, shoulderY, wx + ax * 10, wy + ay * 10, 22); };
    canvas.shape(0, 0, static_cast<float>(width), 256, [&](float x, float y) { return arm(x, y) - 2; }, INK);
    canvas.shape(0, 0, static_cast<float>(width), 256, arm, [&](float x, float y) {
        float across = (x - wx) * -ay + (y - wy) * ax;
        return scaled(sleeve, 0.75f + 0.25f * clamp01(0.5f + across * s / 30));
    });
    canvas.shape(0, 0, static_cast<float>(width), 256,
                 [&](float x, float y) { return Sdf::segment(x, y, wx + ax * 14, wy + ay * 14, wx + ax * 5, wy + ay * 5, 22.5f); }, CREAM);
    // Palm, four fingers spread over the vinyl and a thumb.
    const float fx = -ax, fy = -ay; // pointing from the wrist into the hand
    const float px = -fy, py = fx;  // across the hand
    auto handShape = [&](float x, float y) {
        float d = Sdf::box((x - hx) * px + (y - hy) * py + hx, (x - hx) * fx + (y - hy) * fy + hy, hx, hy, 25, 24, 13);
        for (int f = 0; f < 4; ++f) {
            float off = (f - 1.5f) * 12.5f, reach = 44 - std::fabs(f - 1.5f) * 6;
            float bx = hx + px * off + fx * 14, by = hy + py * off + fy * 14;
            float tx = bx + fx * reach + px * off * 0.25f, ty = by + fy * reach + py * off * 0.25f;
            d = std::min(d, Sdf::segment(x, y, bx, by, tx, ty, 6.6f));
        }
        float tbx = hx - s * px * 20, tby = hy - s * py * 20;
        d = std::min(d, Sdf::segment(x, y, tbx, tby, tbx - s * px * 16 + fx * 20, tby - s * py * 16 + fy * 20, 7.5f));
        return d;
    };
    canvas.shape(hx - 90, hy - 90, hx + 90, hy + 90, [&](float x, float y) { return handShape(x, y) - 2; }, INK);
    canvas.shape(hx - 90, hy - 90, hx + 90, hy + 90, handShape, [&](float x, float y) {
        float light = clamp01(0.5f - ((x - hx) * 0.6f + (y - hy)) / 90);
        return scaled(skin, 0.75f + 0.3f * light);
    });
    return canvas;
}

Canvas credit(TextRenderer& fonts, int role)
{
    static const char* const ROLES[5] = {"CODE", "PIXELS", "PHOTO", "ADDITIONAL CODE", "MUSIC"};
    static const uint32_t TINTS[5] = {0x1F7A80, 0x5A2E6A, 0x2E5A3A, 0x24466E, 0x7A3A2E};
    Canvas canvas(512, 256);
    const Rgba tint = hex(TINTS[role]);
    canvas.fill([&](float x, float y) {
        float n = Noise::fbm(x / 80, y / 80, 4, 0, 100 + role);
        float diagonal = clamp01((x * 0.6f + y) / 560);
        Rgba c = mix(scaled(tint, 0.8f), INK, diagonal);
        c = mix(c, scaled(tint, 1.2f), smooth(0.55f, 0.85f, n) * 0.35f);
        // Fine scan lines.
        c = scaled(c, (static_cast<int>(y) % 3 == 0) ? 0.9f : 1.0f);
        return c;
    });
    Motifs::reeds(canvas, 0, 512, 70, scaled(INK, 0.7f), 30, 300 + role);

    // Illustration panel on the left.
    const float px0 = 24, py0 = 40, px1 = 200, py1 = 216;
    panel(canvas, px0, py0, px1, py1, 10, 0.85f);
    switch (role) {
    case 0: {
        static const char* const LINES[] = {"for (y = 0; y < 256; y++)", "  for (x = 0; x < 512; x++)", "    frame[y][x] =", "      marsh(x, y, t);",
                                            "", "present(frame);", "music.sync(t);"};
        float y = py0 + 22;
        for (const char* text : LINES) {
            if (*text) {
                int baseline = 0;
                Mask mask = fonts.line(TextRenderer::MONO_BOLD, 10, text, 0, &baseline);
                canvas.paint(mask, static_cast<int>(px0 + 10), static_cast<int>(y) - baseline, text[0] == ' ' ? CREAM : GOLD);
            }
            y += 20;
        }
        break;
    }
    case 1: {
        // A quill painted small, then enlarged into visible pixels.
        Canvas small(28, 28);
        Motifs::quill(small, 3, 25, -0.8f, 30, CREAM, GOLD);
        for (int y = 0; y < 28; ++y)
            for (int x = 0; x < 28; ++x) {
                Rgba c = small.at(x, y);
                if (c.a < 0.3f)
                    continue;
                const float bx = px0 + 18 + x * 5, by = py0 + 18 + y * 5;
                canvas.shape(bx, by, bx + 5, by + 5, [&](float qx, float qy) { return Sdf::box(qx, qy, bx + 2.5f, by + 2.5f, 2, 2, 0.5f); },
                             withAlpha(c, 1));
            }
        break;
    }
    case 2: {
        // A print of the marsh with a white border and a shadow.
        Canvas photo(140, 104);
        Motifs::nightMarsh(photo, 66, false, 55);
        canvas.shape(px0 + 14, py0 + 30, px1 - 2, py1 - 14, [&](float x, float y) { return Sdf::box(x, y, 116, 131, 78, 64, 3); },
                     withAlpha(INK, 0.6f));
        canvas.shape(px0 + 10, py0 + 24, px1 - 8, py1 - 20, [&](float x, float y) { return Sdf::box(x, y, 112, 126, 78, 64, 2); }, CREAM);
        canvas.draw(photo, 42, 70);
        break;
    }
    case 3: {
        static const char* const DUMP = "QUILLMARSH-TESSAVINE-DEMO-2026";
        float y = py0 + 22;
        for (int row = 0; row < 8; ++row) {
            char text[64];
            int n = std::snprintf(text, sizeof text, "%04X ", row * 4);
            for (int i = 0; i < 4; ++i)
                n += std::snprintf(text + n, sizeof text - n, " %02X", static_cast<unsigned char>(DUMP[(row * 4 + i) % 30]));
            int baseline = 0;
            Mask mask = fonts.line(TextRenderer::MONO_BOLD, 11, text, 0, &baseline);
            canvas.paint(mask, static_cast<int>(px0 + 12), static_cast<int>(y) - baseline, row % 2 ? CREAM : MARSH);
            y += 19;
        }
        break;
    }
    default: {
        // A staff with notes over a waveform.
        for (int i = 0; i < 5; ++i) {
            float y = py0 + 40 + i * 9.0f;
            canvas.shape(px0 + 12, y - 1, px1 - 12, y + 1, [&](float x, float qy) { return Sdf::segment(x, qy, px0 + 14, y, px1 - 14, y, 0.6f); },
                         withAlpha(CREAM, 0.7f));
        }
        const float notes[6][2] = {{50, 4}, {72, 2}, {94, 3}, {116, 1}, {138, 2}, {160, 0}};
        for (const auto& note : notes) {
            float nx = note[0], ny = py0 + 40 + note[1] * 9 + 4.5f;
            canvas.shape(nx - 7, ny - 6, nx + 7, ny + 6, [&](float x, float y) { return Sdf::ellipse(x, y, nx, ny, 6, 4.5f); }, GOLD);
            canvas.shape(nx + 3, ny - 34, nx + 7, ny, [&](float x, float y) { return Sdf::segment(x, y, nx + 5, ny - 1, nx + 5, ny - 32, 1); }, GOLD);
        }
        for (int x = static_cast<int>(px0 + 12); x < px1 - 12; ++x) {
            float t = (x - px0) / (px1 - px0);
            float v = std::sin(t * 40) * std::sin(t * 7 + 1) * 26 * std::sin(t * PI);
            float y0 = py1 - 50 - std::fabs(v), y1 = py1 - 50 + std::fabs(v);
            canvas.shape(static_cast<float>(x), y0 - 1, x + 1.0f, y1 + 1,
                         [&](float qx, float qy) { return Sdf::box(qx, qy, x + 0.5f, (y0 + y1) / 2, 0.4f, (y1 - y0) / 2 + 0.5f, 0); },
                         mix(MARSH, GOLD, t));
        }
        break;
    }
    }

    // The role, large, and the group under it.
    const std::string role_name = ROLES[role];
    const int size = fitSize(fonts, TextRenderer::SERIF_BOLD, 50, role_name, 280, 2);
    Motifs::text(canvas, fonts, TextRenderer::SERIF_BOLD, size, role_name, 358, 112, CREAM, GOLD, INK, 2, withAlpha(GOLD, 0.3f), 2);
    canvas.shape(258, 140, 458, 144, [](float x, float y) { return Sdf::segment(x, y, 268, 142, 448, 142, 1); }, withAlpha(GOLD, 0.8f));
    Motifs::text(canvas, fonts, TextRenderer::SANS, 18, "Tessavine", 358, 164, CREAM, CREAM, INK, 1, {}, 1);
    Motifs::vignette(canvas, 0.5f);
    return canvas;
}

Canvas groupLogo(TextRenderer& fonts)
{
    Canvas canvas(276, 79);
    canvas.shape(0, 0, 276, 79, [](float x, float y) { return Sdf::box(x, y, 138, 39.5f, 136, 37.5f, 12); },
                 withAlpha(INK, 0.55f));
    Motifs::text(canvas, fonts, TextRenderer::SERIF_BOLD, 40, "TESSAVINE", 138, 34, CREAM, GOLD, INK, 2, withAlpha(GOLD, 0.25f), 2);
    Motifs::text(canvas, fonts, TextRenderer::SANS, 11, "makers of quillmarsh", 138, 64, CREAM, CREAM, {}, 0, {}, 2);
    return canvas;
}

Canvas titleCard(TextRenderer& fonts)
{
    Canvas canvas(512, 256);
    Motifs::nightMarsh(canvas, 172, false, 3);
    Motifs::vignette(canvas, 0.45f);
    Motifs::text(canvas, fonts, TextRenderer::SERIF_BOLD, 54, "QUILLMARSH", 256, 88, CREAM, GOLD, INK, 2.5f, withAlpha(GOLD, 0.45f), 3);
    Motifs::text(canvas, fonts, TextRenderer::SANS, 15, "a Tessavine production", 256, 132, CREAM, CREAM, INK, 1, {}, 2);
    return canvas;
}

Canvas listenStrip(TextRenderer& fonts)
{
    Canvas canvas(512, 40);
    canvas.fill([](float, float y) { return y < 2 ? GOLD : mix(INK, DEEP, y / 40); });
    Motifs::text(canvas, fonts, TextRenderer::SANS, 14, "turn it up  \xb7  best with headphones  \xb7  music made by machine", 256, 21,
                 CREAM, CREAM, {}, 0, {}, 1);
    return canvas;
}

Canvas amigaBand(TextRenderer& fonts)
{
    Canvas canvas(512, 147);
    const float horizon = 96;
    canvas.fill([&](float x, float y) {
        if (y < horizon) {
            // Copper bars: bands of warm colour over a dark sky.
            Rgba c = mix(INK, PLUM, y / horizon);
            for (int bar = 0; bar < 4; ++bar) {
                float centre = 18 + bar * 20.0f, width = 6;
                float k = std::max(0.0f, 1 - std::fabs(y - centre) / width);
                Rgba colour = bar % 2 ? CORAL : GOLD;
                c = mix(c, colour, k * k * 0.85f);
            }
            return c;
        }
        // Checkerboard plane in perspective, fading into the horizon.
        float depth = 900.0f / (y - horizon + 6);
        float u = (x - 256) * depth / 90.0f, v = depth;
        bool check = (static_cast<int>(std::floor(u)) + static_cast<int>(std::floor(v / 3))) & 1;
        Rgba c = check ? TEAL : INK;
        return mix(c, mix(PLUM, CORAL, 0.3f), clamp01(depth / 160));
    });
    Motifs::text(canvas, fonts, TextRenderer::SANS_BOLD, 50, "TESSAVINE", 256, 58, CREAM, hex(0x8FD3D8), INK, 3, withAlpha(CREAM, 0.3f), 5);
    Motifs::text(canvas, fonts, TextRenderer::SANS_BOLD, 12, "PRESENTS", 256, 104, GOLD, GOLD, INK, 1.5f, {}, 6);
    // Black first and last rows: the wobble stretches them over the rest of the frame.
    for (int x = 0; x < 512; ++x) {
        canvas.at(x, 0) = hex(0x000000);
        canvas.at(x, 146) = hex(0x000000);
    }
    return canvas;
}

Canvas blaster(TextRenderer& fonts)
{
    Canvas canvas(256, 256);
    canvas.glow([] {
        Mask m(256, 256);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                m.at(x, y) = clamp01(0.5f - Sdf::circle(x + 0.5f, y + 0.5f, 128, 118, 100));
        return m;
    }(), 0, 0, 8, GOLD, 0.35f);
    // Scalloped gold rim.
    canvas.shape(0, 0, 256, 256, [](float x, float y) {
        float a = std::atan2(y - 118, x - 128);
        return Sdf::circle(x, y, 128, 118, 106 + 4 * std::cos(a * 24));
    }, [](float, float y) { return mix(hex(0xFFE08A), AMBER, y / 240); });
    canvas.shape(0, 0, 256, 256, [](float x, float y) { return Sdf::circle(x, y, 128, 118, 92); }, INK);
    canvas.shape(0, 0, 256, 256, [](float x, float y) { return Sdf::circle(x, y, 128, 118, 88); },
                 [](float x, float y) { return mix(TEAL, DEEP, clamp01(std::hypot(x - 110, y - 96) / 110)); });
    Motifs::quill(canvas, 78, 176, -0.95f, 140, CREAM, GOLD);
    // Ribbon.
    canvas.shape(8, 176, 248, 216, [](float x, float y) {
        float body = Sdf::box(x, y, 128, 196, 112, 16, 3);
        return body;
    }, [](float, float y) { return mix(CORAL, scaled(CORAL, 0.7f), (y - 180) / 32); });
    Motifs::text(canvas, fonts, TextRenderer::SANS_BOLD, 18, "QUILLMARSH", 128, 196, CREAM, CREAM, scaled(CORAL, 0.5f), 1, {}, 3);
    return canvas;
}

Canvas meditate()
{
    Canvas canvas(166, 210);
    const float cx = 83;
    // Halo.
    canvas.fill([&](float x, float y) {
        float d = std::hypot(x - cx, y - 78);
        float ring = std::exp(-std::pow((d - 62) / 6, 2.0f));
        float inner = clamp01(1 - d / 70);
        Rgba c = mix(GOLD, CREAM, ring);
        return withAlpha(c, clamp01(ring * 0.8f + inner * inner * 0.45f));
    });
    auto figure = [&](float x, float y) {
        float d = Sdf::circle(x, y, cx, 56, 15);
        d = std::min(d, Sdf::segment(x, y, cx, 66, cx, 80, 7));
        d = std::min(d, Sdf::segment(x, y, cx - 20, 86, cx + 20, 86, 9));
        d = std::min(d, Sdf::box(x, y, cx, 112, 22, 28, 14));
        for (float s : {-1.0f, 1.0f}) {
            d = std::min(d, Sdf::segment(x, y, cx + s * 26, 88, cx + s * 36, 124, 6.5f));
            d = std::min(d, Sdf::segment(x, y, cx + s * 36, 124, cx + s * 18, 150, 5.5f));
        }
        d = std::min(d, Sdf::ellipse(x, y, cx, 156, 60, 17));
        return d;
    };
    canvas.shape(0, 20, 166, 190, [&](float x, float y) { return figure(x, y) - 2; }, GOLD);
    canvas.shape(0, 20, 166, 190, figure, [&](float, float y) { return mix(DEEP, INK, (y - 40) / 140); });
    // Lotus petals below.
    for (int i = -2; i <= 2; ++i) {
        float a = -PI / 2 + i * 0.45f;
        float tx = cx + std::cos(a) * 26, ty = 196 + std::sin(a) * 22;
        canvas.shape(cx - 50, 160, cx + 50, 210, [&](float x, float y) { return Sdf::segment(x, y, cx, 200, tx, ty, 7 - std::abs(i) * 0.8f); },
                     mix(CORAL, hex(0xFFB59E), 0.3f * (2 - std::abs(i))));
    }
    return canvas;
}

Canvas theEnd(TextRenderer& fonts)
{
    Canvas canvas(512, 256);
    Motifs::nightMarsh(canvas, 168, true, 17);
    Motifs::vignette(canvas, 0.4f);
    Motifs::text(canvas, fonts, TextRenderer::SERIF_BOLD, 58, "THE END", 256, 78, CREAM, GOLD, INK, 2.5f, withAlpha(CORAL, 0.5f), 4);
    Motifs::text(canvas, fonts, TextRenderer::SANS, 14, "Quillmarsh  \xb7  Tessavine  \xb7  2026", 256, 117, CREAM, CREAM, INK, 1, {}, 2);
    Motifs::text(canvas, fonts, TextRenderer::SANS, 11, "thank you for watching", 256, 135, CREAM, CREAM, INK, 1, {}, 2);
    return canvas;
}

} // namespace Pictures
