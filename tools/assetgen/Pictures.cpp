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
int fitSize(TextRenderer& fonts, const std::string& face, int maxSize, const std::string& line, float width,
            float tracking = 0)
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
    canvas.shape(
        x0, y0, x1, y1, [&](float x, float y) { return Sdf::box(x, y, cx, cy, hw, hh, radius); },
        withAlpha(GOLD, 0.8f * opacity));
    canvas.shape(
        x0, y0, x1, y1, [&](float x, float y) { return Sdf::box(x, y, cx, cy, hw - 1.5f, hh - 1.5f, radius - 1.5f); },
        [&](float, float y) { return withAlpha(mix(INK, DEEP, (y - y0) / (y1 - y0) * 0.6f), opacity); });
}

// The font's cells are 16 pixels square, 16 of them to a row.
constexpr int FONT_CELL = 16;

// Clears the glyph's coverage below 0.3; the first and last columns still inked (last < 0: none).
void dropFringes(Mask& glyph, int& first, int& last)
{
    for (int y = 0; y < glyph.height(); ++y)
        for (int x = 0; x < glyph.width(); ++x) {
            if (glyph.at(x, y) < 0.3f)
                glyph.at(x, y) = 0;
            else {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
}

// Inks the glyph's columns first..last into the cell at (cx, cy), its top row gy rows down, cream
// above and gold below.
void inkCell(Canvas& canvas, const Mask& glyph, int first, int last, int cx, int cy, int gy)
{
    const int cell = FONT_CELL;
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

} // namespace

Canvas font(TextRenderer& fonts)
{
    // 16 x 16 cells of 16 pixels holding a small condensed face: the frame counter's box is
    // 9 rows by 53 columns, and the curved scroller magnifies its source rows about three times.
    // Ink starts in each cell's first column, so with the drawing's 2-pixel spacing letters
    // stand one pixel apart.
    const int cell = FONT_CELL, size = 9, baseline = 10;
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
        dropFringes(glyph, first, last);
        if (last >= 0)
            inkCell(canvas, glyph, first, last, cx, cy, baseline - top);
    }
    return canvas;
}

Canvas loading(TextRenderer& fonts)
{
    Canvas canvas(512, 256);
    Motifs::nightMarsh(canvas, 180, false, 41);
    Motifs::vignette(canvas, 0.6f);
    Motifs::quill(canvas, 66, 186, -0.9f, 100, CREAM, GOLD);
    Motifs::text(canvas, fonts, TextRenderer::SERIF_BOLD, 34, "QUILLMARSH", 300, 96, CREAM, GOLD, INK, 2,
                 withAlpha(GOLD, 0.35f), 2);
    Motifs::text(canvas, fonts, TextRenderer::SANS, 13, "loading the marsh...", 300, 128, CREAM, CREAM, INK, 1, {});
    return canvas;
}

Canvas icon()
{
    Canvas canvas(64, 64);
    canvas.shape(
        0, 0, 64, 64, [](float x, float y) { return Sdf::box(x, y, 32, 32, 31, 31, 12); },
        [](float x, float y) { return mix(TEAL, INK, clamp01((x + y) / 128.0f)); });
    Motifs::quill(canvas, 14, 52, -0.85f, 56, CREAM, GOLD);
    return canvas;
}

Canvas launcherBackground(TextRenderer& fonts, const std::string& hint)
{
    Canvas canvas(500, 200);
    Motifs::nightMarsh(canvas, 140, false, 7);
    Motifs::vignette(canvas, 0.5f);
    Motifs::quill(canvas, 30, 70, -0.7f, 60, CREAM, GOLD);
    Motifs::text(canvas, fonts, TextRenderer::SERIF_BOLD, 36, "QUILLMARSH", 250, 36, CREAM, GOLD, INK, 2,
                 withAlpha(GOLD, 0.4f), 3);
    Motifs::text(canvas, fonts, TextRenderer::SANS, 12, "a real-time demo by Tessavine", 250, 64, CREAM, CREAM, INK, 1,
                 {});
    panel(canvas, 40, 78, 460, 122, 10, 0.55f);
    Motifs::text(canvas, fonts, TextRenderer::SANS, 11, hint, 250, 148, CREAM, CREAM, INK, 1, {});
    // Thin gold border: the window has no frame of its own.
    canvas.shape(
        0, 0, 500, 200,
        [](float x, float y) {
            float outer = Sdf::box(x, y, 250, 100, 248, 98, 6);
            float inner = Sdf::box(x, y, 250, 100, 247, 97, 5);
            return std::max(outer, -inner);
        },
        withAlpha(GOLD, 0.85f));
    return canvas;
}

Canvas button(TextRenderer& fonts, const std::string& label, bool highlight)
{
    Canvas canvas(90, 30);
    const Rgba rim = highlight ? CREAM : GOLD;
    canvas.shape(
        0, 0, 90, 30, [](float x, float y) { return Sdf::box(x, y, 45, 15, 44, 14, 8); }, rim);
    canvas.shape(
        0, 0, 90, 30, [](float x, float y) { return Sdf::box(x, y, 45, 15, 42.5f, 12.5f, 6.5f); },
        [&](float, float y) {
            float t = y / 30.0f;
            return highlight ? mix(hex(0xFFE08A), AMBER, t) : mix(mix(TEAL, DEEP, 0.4f), INK, t);
        });
    // Sheen on the upper half.
    canvas.shape(
        0, 0, 90, 15, [](float x, float y) { return std::max(Sdf::box(x, y, 45, 15, 41, 11.5f, 6), y - 14.0f); },
        withAlpha(CREAM, highlight ? 0.25f : 0.08f));
    const Rgba ink = highlight ? INK : CREAM;
    Motifs::text(canvas, fonts, TextRenderer::SANS_BOLD, 12, label, 45, 15.5f, ink, ink, {}, 0, {}, 1.5f);
    return canvas;
}

namespace {

// The gold edges of the frame's piece at (column, row) of three by three: its outer sides only.
void frameEdges(Canvas& canvas, int column, int row)
{
    auto line = [&](float x0, float y0, float x1, float y1) {
        canvas.shape(
            x0 - 1, y0 - 1, x1 + 1, y1 + 1, [&](float x, float y) { return Sdf::segment(x, y, x0, y0, x1, y1, 0.8f); },
            GOLD);
    };
    if (row == 0)
        line(column == 0 ? 4.0f : 0.0f, 3, column == 2 ? 12.0f : 16.0f, 3);
    if (row == 2)
        line(column == 0 ? 4.0f : 0.0f, 13, column == 2 ? 12.0f : 16.0f, 13);
    if (column == 0)
        line(3, row == 0 ? 4.0f : 0.0f, 3, row == 2 ? 12.0f : 16.0f);
    if (column == 2)
        line(13, row == 0 ? 4.0f : 0.0f, 13, row == 2 ? 12.0f : 16.0f);
}

} // namespace

Canvas framePiece(int piece)
{
    Canvas canvas(16, 16);
    canvas.fill([](float x, float y) { return mix(DEEP, INK, Noise::fbm(x / 4, y / 4, 2, 4, 9) * 0.5f); });
    const int column = piece % 3, row = piece / 3;
    frameEdges(canvas, column, row);
    // Rounded corners join the edges.
    if (piece == 0 || piece == 2 || piece == 6 || piece == 8) {
        const float cx = column == 0 ? 4.0f : 12.0f, cy = row == 0 ? 4.0f : 12.0f;
        canvas.shape(
            0, 0, 16, 16,
            [&](float x, float y) {
                float ring = std::fabs(Sdf::circle(x, y, cx, cy, 1.0f)) - 0.8f;
                bool outward = (column == 0 ? x <= cx : x >= cx) && (row == 0 ? y <= cy : y >= cy);
                return outward ? ring : 10.0f;
            },
            GOLD);
    }
    return canvas;
}

Canvas tunnel()
{
    // The tunnel shows a texel row as a ring up to 16 frame pixels deep near the frame's edge
    // and a column as a streak toward the centre, so the wall is made of soft periodic shapes
    // only: glowing rings of light along the depth, quill barbs along the turn, and weathering
    // noise whose lattice repeats at 256. Everything is a whole number of periods per picture,
    // so opposite edges meet without a seam.
    const int size = 256;
    Canvas canvas(size, size);
    canvas.fill([&](float x, float y) {
        const float u = x / size, v = y / size;
        // Eight soft rings along the depth, every other one fainter.
        const float ring = 0.5f + 0.5f * std::cos(2 * PI * 8 * v);
        const float swell = 0.7f + 0.3f * std::cos(2 * PI * 4 * v);
        // Sixteen barbs around half the wall (the tunnel wraps the picture twice), leaning with depth.
        const float barb = std::pow(0.5f + 0.5f * std::cos(2 * PI * (16 * u + 2 * v)), 3.0f);
        const float grain = Noise::fbm(x / 32.0f, y / 32.0f, 3, 8, 5);
        Rgba c = mix(DEEP, TEAL, 0.35f + 0.5f * grain);
        c = mix(c, mix(TEAL, MARSH, 0.4f), barb * 0.55f);
        c = mix(c, GOLD, std::pow(ring, 3.0f) * 0.5f * swell);
        c = mix(c, CREAM, std::pow(ring, 8.0f) * 0.25f * swell);
        c.a = 1;
        return c;
    });
    return canvas;
}

Canvas screamBackground()
{
    // The pond behind the frog: moonlit ripple rings spreading from where it sits.
    Canvas canvas(256, 256);
    canvas.fill([](float x, float y) {
        const float cx = 150, cy = 140;
        float r = std::hypot(x - cx, (y - cy) * 1.6f);
        float wobble = Noise::fbm(x / 40, y / 40, 3, 0, 13) * 6.0f;
        float ring = 0.5f + 0.5f * std::cos((r + wobble) * 0.22f);
        Rgba c = mix(INK, DEEP, clamp01(1 - r / 260));
        c = mix(c, TEAL, std::pow(ring, 6.0f) * 0.8f * clamp01(1 - r / 200));
        c = mix(c, GOLD, std::pow(ring, 24.0f) * 0.5f * clamp01(1 - r / 140));
        // Fades out toward every edge, so no rectangle shows behind the frog.
        c.a = 0.85f * smooth(0, 1, 1 - std::hypot(x - cx, (y - cy) * 1.3f) / 150);
        return c;
    });
    return canvas;
}

Canvas screamForeground()
{
    // A bog frog with its throat puffed out, croaking the scroll text.
    Canvas canvas(200, 256);
    const Rgba skin = mix(MARSH, TEAL, 0.35f);
    const Rgba dark = mix(TEAL, INK, 0.55f);
    const Rgba belly = mix(CREAM, MARSH, 0.25f);
    auto shade = [&](const Rgba& c, float x, float y, float cx, float cy, float radius) {
        float light = clamp01(1 - std::hypot(x - cx + radius * 0.3f, y - cy + radius * 0.4f) / (radius * 1.4f));
        return scaled(c, 0.6f + 0.55f * light);
    };
    // Body and back legs.
    for (float s : {-1.0f, 1.0f}) {
        auto leg = [s](float x, float y) { return Sdf::ellipse(x, y, 100 + s * 72, 232, 30, 26); };
        canvas.shape(
            0, 190, 200, 256, [&](float x, float y) { return leg(x, y) - 2; }, INK);
        canvas.shape(0, 190, 200, 256, leg, [&](float x, float y) { return shade(skin, x, y, 100 + s * 72, 232, 30); });
    }
    auto body = [](float x, float y) { return Sdf::ellipse(x, y, 100, 210, 84, 62); };
    canvas.shape(
        0, 140, 200, 256, [&](float x, float y) { return body(x, y) - 2; }, INK);
    canvas.shape(0, 140, 200, 256, body, [&](float x, float y) {
        Rgba c = shade(skin, x, y, 100, 200, 84);
        float spots = Noise::fbm(x / 11, y / 11, 2, 0, 21);
        return mix(c, dark, smooth(0.62f, 0.7f, spots) * 0.8f);
    });
    // Head, wide and flat, with two eye domes on top.
    auto head = [](float x, float y) {
        float d = Sdf::ellipse(x, y, 100, 128, 82, 50);
        d = std::min(d, Sdf::circle(x, y, 58, 86, 25));
        return std::min(d, Sdf::circle(x, y, 142, 86, 25));
    };
    canvas.shape(
        10, 55, 190, 182, [&](float x, float y) { return head(x, y) - 2; }, INK);
    canvas.shape(10, 55, 190, 182, head, [&](float x, float y) {
        Rgba c = shade(skin, x, y, 100, 118, 82);
        float spots = Noise::fbm(x / 9, y / 9, 2, 0, 22);
        return mix(c, dark, smooth(0.64f, 0.72f, spots) * 0.7f);
    });
    for (float ex : {58.0f, 142.0f}) {
        canvas.shape(
            ex - 18, 68, ex + 18, 104, [&](float x, float y) { return Sdf::circle(x, y, ex, 86, 16); },
            [&](float x, float y) { return mix(GOLD, AMBER, clamp01(std::hypot(x - ex, y - 80) / 18)); });
        canvas.shape(
            ex - 13, 80, ex + 13, 92, [&](float x, float y) { return Sdf::ellipse(x, y, ex, 86, 11, 4.5f); }, INK);
        canvas.shape(
            ex - 8, 74, ex, 82, [&](float x, float y) { return Sdf::circle(x, y, ex - 5, 79, 2.5f); }, CREAM);
    }
    // Throat sac, puffed out, and the open mouth above it.
    auto sac = [](float x, float y) { return Sdf::ellipse(x, y, 100, 182, 46, 36); };
    canvas.shape(
        50, 140, 150, 222, [&](float x, float y) { return sac(x, y) - 2; }, INK);
    canvas.shape(50, 140, 150, 222, sac, [&](float x, float y) {
        float light = clamp01(1 - std::hypot(x - 86, y - 168) / 60);
        return mix(scaled(belly, 0.75f), mix(belly, CREAM, 0.6f), light);
    });
    canvas.shape(
        50, 120, 150, 160, [](float x, float y) { return Sdf::ellipse(x, y, 100, 140, 46, 15); }, INK);
    canvas.shape(
        60, 130, 140, 160, [](float x, float y) { return Sdf::ellipse(x, y, 100, 146, 30, 8); },
        mix(CORAL, PLUM, 0.45f));
    for (float nx : {90.0f, 110.0f})
        canvas.shape(
            nx - 3, 108, nx + 3, 114, [&](float x, float y) { return Sdf::circle(x, y, nx, 111, 2); }, INK);
    // Front feet on the bank.
    for (float s : {-1.0f, 1.0f}) {
        auto foot = [s](float x, float y) {
            float d = Sdf::segment(x, y, 100 + s * 50, 214, 100 + s * 40, 248, 9);
            for (int toe = -1; toe <= 1; ++toe)
                d = std::min(d, Sdf::segment(x, y, 100 + s * 40, 248, 100 + s * (40 + toe * 12.0f), 254, 4));
            return d;
        };
        canvas.shape(
            0, 200, 200, 256, [&](float x, float y) { return foot(x, y) - 2; }, INK);
        canvas.shape(0, 200, 200, 256, foot, skin);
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
    // The star effect shows the square (14, 14, 36, 36) of picture k in every cell whose
    // animation has reached frame k, in a lattice of 36-pixel cells. Each frame holds a few
    // stars at their own places in that square, each lit for a handful of consecutive frames,
    // far ones small and dim, near ones larger with rays; cells at different frames thus show
    // stars at different places, and the lattice dissolves into a scattered field. Frame 0 is
    // never shown and frame 15, where a cell rests, is empty, so only twinkling cells shine.
    Canvas canvas(64, 64, hex(0x000000));
    if (frame == 0 || frame == 15)
        return canvas;
    Lcg dice(0x5EED5u);
    for (int n = 0; n < 12; ++n) {
        const float sx = 14 + dice.range(2, 34), sy = 14 + dice.range(2, 34);
        const int born = 1 + static_cast<int>(dice.range(0, 11)), life = 3 + static_cast<int>(dice.range(0, 3));
        const float nearness = dice.unit();
        const float hue = dice.unit();
        const int age = frame - born;
        if (age < 0 || age >= life)
            continue;
        const float light = std::sin(PI * (age + 0.5f) / life) * (0.45f + 0.55f * nearness);
        const float core = 0.7f + 1.6f * nearness, ray = nearness > 0.6f ? 4 + 7 * nearness : 0.0f;
        const Rgba colour = hue < 0.45f ? CREAM : hue < 0.75f ? GOLD : mix(TEAL, MARSH, 0.5f);
        for (int y = 14; y < 50; ++y)
            for (int x = 14; x < 50; ++x) {
                const float dx = x + 0.5f - sx, dy = y + 0.5f - sy;
                float v = std::exp(-(dx * dx + dy * dy) / (core * core));
                if (ray > 0) {
                    v += 0.6f * std::exp(-std::fabs(dx) / 0.6f) * std::max(0.0f, 1 - std::fabs(dy) / ray);
                    v += 0.6f * std::exp(-std::fabs(dy) / 0.6f) * std::max(0.0f, 1 - std::fabs(dx) / ray);
                }
                v = clamp01(v * light);
                Rgba& out = canvas.at(x, y);
                const Rgba c = mix(colour, CREAM, v * v);
                out = {std::min(1.0f, out.r + c.r * v), std::min(1.0f, out.g + c.g * v),
                       std::min(1.0f, out.b + c.b * v), 1};
            }
    }
    return canvas;
}

Canvas sunrise()
{
    // Sunrise over the marsh, the one daylight picture of the show: the drop's second half
    // climbs out of the night. The meter reveals it from the middle, so the sun stands there
    // and its light reaches the edges as the picture opens.
    const int width = 512, height = 256;
    const float horizon = 172, sunX = 256, sunY = 136, sunR = 30;
    Canvas canvas(width, height);
    const Rgba sun = hex(0xFFF2C4), glow = hex(0xFFD98A);
    auto sky = [&](float x, float y) {
        const float t = y / horizon;
        Rgba c = t < 0.55f ? mix(mix(PLUM, CORAL, 0.12f), CORAL, t / 0.55f) : mix(CORAL, AMBER, (t - 0.55f) / 0.45f);
        const float d = std::hypot(x - sunX, (y - sunY) * 1.3f);
        // Rays fan out from the sun, soft and uneven.
        const float a = std::atan2(y - sunY, x - sunX);
        const float rays = std::pow(0.5f + 0.5f * std::cos(a * 13 + std::sin(a * 5) * 0.8f), 5.0f);
        c = mix(c, glow, clamp01(0.7f * std::exp(-d / 50) + 0.3f * rays * std::exp(-d / 200)));
        c = mix(c, CREAM, 0.6f * std::exp(-d / 34));
        // Long clouds lit from below.
        const float cloud = Noise::fbm(x / 120.0f, y / 14.0f, 4, 0, 41);
        const float lit = smooth(0.55f, 0.75f, cloud) * smooth(20, 110, y) * (1 - smooth(120, 160, y));
        return mix(c, mix(CREAM, AMBER, 0.35f + 0.4f * (1 - t)), lit * 0.45f);
    };
    canvas.fill([&](float x, float y) {
        if (y < horizon)
            return sky(x, y);
        // Water: the sky mirrored and cooled, with the sun's path glittering toward the viewer.
        const float depth = (y - horizon) / (height - horizon);
        Rgba c = mix(scaled(sky(x, 2 * horizon - y), 0.6f), mix(TEAL, DEEP, 0.6f), 0.35f + 0.5f * depth);
        const float path = std::exp(-std::pow((x - sunX) / (24 + 90 * depth), 2.0f));
        const float glint = smooth(0.5f, 0.8f, Noise::value(x / 6.0f, y * 0.9f, 0, 43));
        return mix(c, sun, clamp01(path * (0.2f + 0.8f * glint)) * 0.8f);
    });
    canvas.shape(
        sunX - sunR, sunY - sunR, sunX + sunR, sunY + sunR,
        [&](float x, float y) { return Sdf::circle(x, y, sunX, sunY, sunR); },
        [&](float, float y) { return mix(sun, glow, clamp01((y - sunY + sunR) / (2 * sunR)) * 0.5f); });
    // Far shore: low hills against the light.
    for (int layer = 0; layer < 2; ++layer) {
        const Rgba hill = mix(PLUM, CORAL, layer == 0 ? 0.35f : 0.15f);
        const float rise = layer == 0 ? 16.0f : 9.0f;
        for (int x = 0; x < width; ++x) {
            const float top = horizon - rise * Noise::fbm(x / (layer == 0 ? 80.0f : 40.0f), layer * 7.0f, 3, 0, 45);
            for (int y = static_cast<int>(top); y <= static_cast<int>(horizon); ++y)
                canvas.blend(x, y, hill, clamp01(y + 1 - top));
        }
    }
    // Herons flying out of the sun in a loose line.
    Lcg lcg(47);
    for (int bird = 0; bird < 7; ++bird) {
        const float bx = 300 + bird * 26 + lcg.range(-6, 6), by = 92 - bird * 9 + lcg.range(-4, 4);
        const float span = 9 - bird * 0.6f, lift = lcg.range(-3, 2);
        canvas.shape(
            bx - span - 2, by - 6, bx + span + 2, by + 4,
            [&](float x, float y) {
                return std::min(Sdf::segment(x, y, bx - span, by + lift, bx, by + 1.5f, 1.1f),
                                Sdf::segment(x, y, bx, by + 1.5f, bx + span, by + lift, 1.1f));
            },
            mix(PLUM, INK, 0.4f));
    }
    Motifs::reeds(canvas, 0, width * 0.22f, height * 0.55f, mix(PLUM, INK, 0.5f), width / 16, 49);
    Motifs::reeds(canvas, width * 0.8f, static_cast<float>(width), height * 0.5f, mix(PLUM, INK, 0.5f), width / 18, 51);
    return canvas;
}

Canvas man()
{
    // A lily pad on night water with a gold blossom: the tile the rotozoomer spreads over the
    // plane. The effect reads the first 64 x 64 pixels in memory order, 64 to a row, as the
    // tile, and takes the picture's width and height for the window it lays over the frame:
    // 192 x 96 makes a tile pixel about 3.8 frame pixels wide and high at the plane's resting
    // zoom (512 / (192 x 0.7)), where a 64 x 64 picture would stretch one over 11 x 6. The
    // picture repeats the tile in that memory order to its end. Nothing touches the tile's
    // edges, so the tiling shows no seams.
    const int tileSize = 64, width = 192, height = 96;
    Canvas tile(tileSize, tileSize);
    tile.fill([](float x, float y) {
        float ripple = 0.5f + 0.5f * std::sin((x * 0.5f + std::sin(y * PI / 16) * 3) * PI / 8);
        return mix(DEEP, mix(DEEP, TEAL, 0.45f), ripple * 0.7f);
    });
    auto pad = [](float x, float y) {
        float d = Sdf::circle(x, y, 30, 33, 21);
        // The notch: a wedge cut toward the centre.
        float a = std::atan2(y - 33, x - 30);
        float wedge = std::fabs(a - 0.6f) < 0.28f ? -1.0f : 1.0f;
        return wedge < 0 ? std::max(d, 0.5f) : d;
    };
    tile.shape(
        7, 10, 53, 56, [&](float x, float y) { return pad(x, y) - 1.2f; }, INK);
    tile.shape(7, 10, 53, 56, pad, [](float x, float y) {
        float a = std::atan2(y - 33, x - 30);
        float vein = std::pow(std::fabs(std::cos(a * 4)), 24.0f);
        Rgba c = mix(MARSH, TEAL, clamp01(std::hypot(x - 24, y - 26) / 28));
        return mix(c, scaled(TEAL, 0.6f), vein * 0.6f);
    });
    // Blossom: five gold petals and a cream heart.
    for (int petal = 0; petal < 5; ++petal) {
        float a = petal * 2 * PI / 5 - PI / 2;
        float tx = 30 + std::cos(a) * 7, ty = 30 + std::sin(a) * 7;
        tile.shape(
            20, 20, 40, 40, [&](float x, float y) { return Sdf::segment(x, y, 30, 30, tx, ty, 3.2f); },
            mix(GOLD, CREAM, 0.2f));
    }
    tile.shape(
        26, 26, 34, 34, [](float x, float y) { return Sdf::circle(x, y, 30, 30, 2.6f); }, AMBER);
    Canvas canvas(width, height);
    for (int i = 0; i < width * height; ++i) {
        const int k = i % (tileSize * tileSize);
        Rgba c = tile.at(k % tileSize, k / tileSize);
        c.a = 1;
        canvas.at(i % width, i / width) = c;
    }
    return canvas;
}

Canvas hand(bool left, int pose)
{
    // A quill writing by itself on a sheet of parchment. A night veil covers the rest of the
    // picture, so the pattern drawn beneath glints through it like moonlight on water.
    // Visible area: columns 64..319 of the left picture, 0..255 of the right one; the right
    // one has a few clear columns beyond the frame's edge, so both keep an alpha channel.
    const int width = left ? 320 : 264;
    Canvas canvas(width, 256);
    const float offset = left ? 64.0f : 0.0f;
    canvas.fill([&](float x, float y) {
        if (x < offset || x > offset + 256)
            return Rgba{};
        float band = bump(y, 70, 40);
        return withAlpha(mix(INK, DEEP, y / 256), 0.9f - 0.12f * band);
    });
    Motifs::reeds(canvas, offset, offset + 256, 110, scaled(INK, 0.8f), 12, left ? 61u : 62u);
    // The sheet, tilted a little toward the middle of the frame.
    const float cx = offset + 128, cy = 196, tilt = left ? 0.05f : -0.05f;
    auto sheet = [&](float x, float y) {
        float rx = (x - cx) * std::cos(tilt) + (y - cy) * std::sin(tilt);
        float ry = -(x - cx) * std::sin(tilt) + (y - cy) * std::cos(tilt);
        return Sdf::box(rx + cx, ry + cy, cx, cy, 104, 54, 4);
    };
    canvas.shape(
        offset, 130, offset + 256, 256, [&](float x, float y) { return sheet(x - 4, y - 4) - 1; },
        withAlpha(INK, 0.6f));
    canvas.shape(offset, 130, offset + 256, 256, sheet, [&](float x, float y) {
        float grain = Noise::fbm(x / 18, y / 18, 3, 0, 70);
        return scaled(mix(CREAM, AMBER, clamp01((y - 140) / 160) + grain * 0.15f), 0.85f + 0.15f * grain);
    });
    // Lines of handwriting; the line in progress reaches the nib.
    const float nibX = cx - 56 + 40.0f * pose, nibY = 206;
    for (int line = 0; line < 4; ++line) {
        const float ly = 164 + line * 14.0f;
        const float end = ly < nibY - 4 ? cx + 84 : nibX;
        for (float x = cx - 88; x < end; x += 1) {
            float k = std::sin(x * 0.9f + line * 2) * 2.2f + std::sin(x * 0.23f) * 1.2f;
            bool gap = std::fmod(x - cx + 200 + line * 13, 37.0f) > 31;
            if (!gap)
                canvas.blend(static_cast<int>(x), static_cast<int>(ly + k), mix(INK, PLUM, 0.4f), 0.8f);
        }
    }
    // Ink pot on the outer side.
    const float potX = left ? offset + 30 : offset + 226;
    canvas.shape(
        potX - 20, 100, potX + 20, 150, [&](float x, float y) { return Sdf::box(x, y, potX, 132, 16, 16, 5); }, INK);
    canvas.shape(
        potX - 20, 100, potX + 20, 150, [&](float x, float y) { return Sdf::box(x, y, potX, 112, 9, 4, 2); },
        scaled(GOLD, 0.8f));
    // The quill, its nib on the writing, leaning out over the water.
    const float angle = (left ? -2.05f : -1.09f) + (left ? -0.1f : 0.1f) * (pose - 1);
    Motifs::quill(canvas, nibX, nibY, angle, 170, CREAM, GOLD);
    canvas.shape(
        nibX - 4, nibY - 4, nibX + 4, nibY + 4, [&](float x, float y) { return Sdf::circle(x, y, nibX, nibY, 2.2f); },
        INK);
    return canvas;
}

namespace {

// The coder's card: a few lines of a frame loop.
void codeListing(Canvas& canvas, TextRenderer& fonts, float px0, float py0)
{
    static const char* const LINES[] = {"for (y = 0; y < 256; y++)",
                                        "  for (x = 0; x < 512; x++)",
                                        "    frame[y][x] =",
                                        "      marsh(x, y, t);",
                                        "",
                                        "present(frame);",
                                        "music.sync(t);"};
    float y = py0 + 22;
    for (const char* text : LINES) {
        if (*text) {
            int baseline = 0;
            Mask mask = fonts.line(TextRenderer::MONO_BOLD, 10, text, 0, &baseline);
            canvas.paint(mask, static_cast<int>(px0 + 10), static_cast<int>(y) - baseline,
                         text[0] == ' ' ? CREAM : GOLD);
        }
        y += 20;
    }
}

// The painter's card: a quill painted small, then enlarged into visible pixels.
void pixelQuill(Canvas& canvas, float px0, float py0)
{
    Canvas small(28, 28);
    Motifs::quill(small, 3, 25, -0.8f, 30, CREAM, GOLD);
    for (int y = 0; y < 28; ++y)
        for (int x = 0; x < 28; ++x) {
            Rgba c = small.at(x, y);
            if (c.a < 0.3f)
                continue;
            const float bx = px0 + 18 + x * 5, by = py0 + 18 + y * 5;
            canvas.shape(
                bx, by, bx + 5, by + 5,
                [&](float qx, float qy) { return Sdf::box(qx, qy, bx + 2.5f, by + 2.5f, 2, 2, 0.5f); },
                withAlpha(c, 1));
        }
}

// The photographer's card: a print of the marsh with a white border and a shadow.
void photoPrint(Canvas& canvas, float px0, float py0, float px1, float py1)
{
    Canvas photo(140, 104);
    Motifs::nightMarsh(photo, 66, false, 55);
    canvas.shape(
        px0 + 14, py0 + 30, px1 - 2, py1 - 14, [&](float x, float y) { return Sdf::box(x, y, 116, 131, 78, 64, 3); },
        withAlpha(INK, 0.6f));
    canvas.shape(
        px0 + 10, py0 + 24, px1 - 8, py1 - 20, [&](float x, float y) { return Sdf::box(x, y, 112, 126, 78, 64, 2); },
        CREAM);
    canvas.draw(photo, 42, 70);
}

// The second coder's card: a hex dump of the group's name.
void hexDump(Canvas& canvas, TextRenderer& fonts, float px0, float py0)
{
    static const char* const DUMP = "QUILLMARSH-TESSAVINE-DEMO-2026";
    float y = py0 + 22;
    for (int row = 0; row < 8; ++row) {
        char text[64];
        int n = std::snprintf(text, sizeof text, "%04X ", row * 4);
        for (int i = 0; i < 4; ++i)
            n +=
                std::snprintf(text + n, sizeof text - n, " %02X", static_cast<unsigned char>(DUMP[(row * 4 + i) % 30]));
        int baseline = 0;
        Mask mask = fonts.line(TextRenderer::MONO_BOLD, 11, text, 0, &baseline);
        canvas.paint(mask, static_cast<int>(px0 + 12), static_cast<int>(y) - baseline, row % 2 ? CREAM : MARSH);
        y += 19;
    }
}

// The musician's card: a staff with notes over a waveform.
void staff(Canvas& canvas, float px0, float py0, float px1, float py1)
{
    for (int i = 0; i < 5; ++i) {
        float y = py0 + 40 + i * 9.0f;
        canvas.shape(
            px0 + 12, y - 1, px1 - 12, y + 1,
            [&](float x, float qy) { return Sdf::segment(x, qy, px0 + 14, y, px1 - 14, y, 0.6f); },
            withAlpha(CREAM, 0.7f));
    }
    const float notes[6][2] = {{50, 4}, {72, 2}, {94, 3}, {116, 1}, {138, 2}, {160, 0}};
    for (const auto& note : notes) {
        float nx = note[0], ny = py0 + 40 + note[1] * 9 + 4.5f;
        canvas.shape(
            nx - 7, ny - 6, nx + 7, ny + 6, [&](float x, float y) { return Sdf::ellipse(x, y, nx, ny, 6, 4.5f); },
            GOLD);
        canvas.shape(
            nx + 3, ny - 34, nx + 7, ny,
            [&](float x, float y) { return Sdf::segment(x, y, nx + 5, ny - 1, nx + 5, ny - 32, 1); }, GOLD);
    }
    for (int x = static_cast<int>(px0 + 12); x < px1 - 12; ++x) {
        float t = (x - px0) / (px1 - px0);
        float v = std::sin(t * 40) * std::sin(t * 7 + 1) * 26 * std::sin(t * PI);
        float y0 = py1 - 50 - std::fabs(v), y1 = py1 - 50 + std::fabs(v);
        canvas.shape(
            static_cast<float>(x), y0 - 1, x + 1.0f, y1 + 1,
            [&](float qx, float qy) {
                return Sdf::box(qx, qy, x + 0.5f, (y0 + y1) / 2, 0.4f, (y1 - y0) / 2 + 0.5f, 0);
            },
            mix(MARSH, GOLD, t));
    }
}

} // namespace

Canvas credit(TextRenderer& fonts, int role)
{
    // One card per member of the group: the role, the member's handle large, the group under it.
    static const char* const ROLES[5] = {"CODE", "GRAPHICS", "PHOTOGRAPHS", "ADDITIONAL CODE", "MUSIC"};
    static const char* const HANDLES[5] = {"Nibwright", "Sedgewren", "Fenlight", "Quirt", "Bellreed"};
    static const uint32_t TINTS[5] = {0x2FA3A8, 0x9A5FB0, 0x5AA464, 0x4F80C0, 0xC46A48};
    Canvas canvas(512, 256);
    const Rgba tint = hex(TINTS[role]);
    canvas.fill([&](float x, float y) {
        float n = Noise::fbm(x / 80, y / 80, 4, 0, 100 + role);
        float diagonal = clamp01((x * 0.6f + y) / 560);
        // Lit from the top left: the loudest stretch before the drop is also one of the brightest.
        Rgba c = mix(mix(tint, CREAM, 0.18f), scaled(tint, 0.55f), diagonal);
        c = mix(c, mix(tint, GOLD, 0.3f), smooth(0.55f, 0.85f, n) * 0.4f);
        // Fine scan lines.
        c = scaled(c, (static_cast<int>(y) % 3 == 0) ? 0.93f : 1.0f);
        return c;
    });
    Motifs::reeds(canvas, 0, 512, 70, scaled(INK, 0.8f), 30, 300 + role);

    // Illustration panel on the left.
    const float px0 = 24, py0 = 40, px1 = 200, py1 = 216;
    panel(canvas, px0, py0, px1, py1, 10, 0.85f);
    switch (role) {
    case 0: codeListing(canvas, fonts, px0, py0); break;
    case 1: pixelQuill(canvas, px0, py0); break;
    case 2: photoPrint(canvas, px0, py0, px1, py1); break;
    case 3: hexDump(canvas, fonts, px0, py0); break;
    default: staff(canvas, px0, py0, px1, py1); break;
    }

    // The role above, the handle large, the group under it, on a dark plate that keeps the
    // letters clear of the bright ground.
    panel(canvas, 226, 52, 490, 204, 12, 0.72f);
    const std::string roleName = ROLES[role];
    const int roleSize = fitSize(fonts, TextRenderer::SANS_BOLD, 20, roleName, 240, 3);
    Motifs::text(canvas, fonts, TextRenderer::SANS_BOLD, roleSize, roleName, 358, 80, GOLD, AMBER, INK, 1, {}, 3);
    const std::string handle = HANDLES[role];
    const int size = fitSize(fonts, TextRenderer::SERIF_BOLD, 52, handle, 240, 1);
    Motifs::text(canvas, fonts, TextRenderer::SERIF_BOLD, size, handle, 358, 126, CREAM, GOLD, INK, 2,
                 withAlpha(GOLD, 0.35f), 1);
    canvas.shape(
        258, 156, 458, 160, [](float x, float y) { return Sdf::segment(x, y, 268, 158, 448, 158, 1); },
        withAlpha(GOLD, 0.8f));
    Motifs::text(canvas, fonts, TextRenderer::SANS, 15, "of Tessavine", 358, 180, CREAM, CREAM, INK, 1, {}, 1);
    Motifs::vignette(canvas, 0.25f);
    return canvas;
}

Canvas groupLogo(TextRenderer& fonts)
{
    Canvas canvas(276, 79);
    canvas.shape(
        0, 0, 276, 79, [](float x, float y) { return Sdf::box(x, y, 138, 39.5f, 136, 37.5f, 12); },
        withAlpha(INK, 0.55f));
    Motifs::text(canvas, fonts, TextRenderer::SERIF_BOLD, 40, "TESSAVINE", 138, 34, CREAM, GOLD, INK, 2,
                 withAlpha(GOLD, 0.25f), 2);
    Motifs::text(canvas, fonts, TextRenderer::SANS, 11, "makers of quillmarsh", 138, 64, CREAM, CREAM, {}, 0, {}, 2);
    return canvas;
}

Canvas titleCard(TextRenderer& fonts)
{
    Canvas canvas(512, 256);
    Motifs::nightMarsh(canvas, 172, false, 3);
    Motifs::vignette(canvas, 0.45f);
    Motifs::text(canvas, fonts, TextRenderer::SERIF_BOLD, 54, "QUILLMARSH", 256, 88, CREAM, GOLD, INK, 2.5f,
                 withAlpha(GOLD, 0.45f), 3);
    Motifs::text(canvas, fonts, TextRenderer::SANS, 15, "a Tessavine production", 256, 132, CREAM, CREAM, INK, 1, {},
                 2);
    return canvas;
}

Canvas listenStrip(TextRenderer& fonts)
{
    Canvas canvas(512, 40);
    canvas.fill([](float, float y) { return y < 2 ? GOLD : mix(INK, DEEP, y / 40); });
    Motifs::text(canvas, fonts, TextRenderer::SANS, 14,
                 "turn it up  \xb7  best with headphones  \xb7  music made by machine", 256, 21, CREAM, CREAM, {}, 0,
                 {}, 1);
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
    Motifs::text(canvas, fonts, TextRenderer::SANS_BOLD, 50, "TESSAVINE", 256, 58, CREAM, hex(0x8FD3D8), INK, 3,
                 withAlpha(CREAM, 0.3f), 5);
    Motifs::text(canvas, fonts, TextRenderer::SANS_BOLD, 12, "PRESENTS", 256, 104, GOLD, GOLD, INK, 1.5f, {}, 6);
    // The wobble stretches the first and last rows over the rest of the frame: a plum sky above
    // and deep water below, so the melting band fills the frame with colour.
    for (int x = 0; x < 512; ++x) {
        canvas.at(x, 0) = mix(INK, PLUM, 0.7f);
        canvas.at(x, 146) = mix(DEEP, TEAL, 0.35f);
    }
    return canvas;
}

Canvas blaster(TextRenderer& fonts)
{
    Canvas canvas(256, 256);
    canvas.glow(
        [] {
            Mask m(256, 256);
            for (int y = 0; y < 256; ++y)
                for (int x = 0; x < 256; ++x)
                    m.at(x, y) = clamp01(0.5f - Sdf::circle(x + 0.5f, y + 0.5f, 128, 118, 100));
            return m;
        }(),
        0, 0, 8, GOLD, 0.35f);
    // Scalloped gold rim.
    canvas.shape(
        0, 0, 256, 256,
        [](float x, float y) {
            float a = std::atan2(y - 118, x - 128);
            return Sdf::circle(x, y, 128, 118, 106 + 4 * std::cos(a * 24));
        },
        [](float, float y) { return mix(hex(0xFFE08A), AMBER, y / 240); });
    canvas.shape(
        0, 0, 256, 256, [](float x, float y) { return Sdf::circle(x, y, 128, 118, 92); }, INK);
    canvas.shape(
        0, 0, 256, 256, [](float x, float y) { return Sdf::circle(x, y, 128, 118, 88); },
        [](float x, float y) { return mix(TEAL, DEEP, clamp01(std::hypot(x - 110, y - 96) / 110)); });
    Motifs::quill(canvas, 78, 176, -0.95f, 140, CREAM, GOLD);
    // Ribbon.
    canvas.shape(
        8, 176, 248, 216,
        [](float x, float y) {
            float body = Sdf::box(x, y, 128, 196, 112, 16, 3);
            return body;
        },
        [](float, float y) { return mix(CORAL, scaled(CORAL, 0.7f), (y - 180) / 32); });
    Motifs::text(canvas, fonts, TextRenderer::SANS_BOLD, 18, "QUILLMARSH", 128, 196, CREAM, CREAM, scaled(CORAL, 0.5f),
                 1, {}, 3);
    return canvas;
}

Canvas meditate()
{
    // A heron resting on one leg in the shallows, under a halo of moonlight.
    Canvas canvas(166, 210);
    const float cx = 83;
    canvas.fill([&](float x, float y) {
        float d = std::hypot(x - cx, y - 78);
        float ring = std::exp(-std::pow((d - 62) / 6, 2.0f));
        float inner = clamp01(1 - d / 70);
        Rgba c = mix(GOLD, CREAM, ring);
        return withAlpha(c, clamp01(ring * 0.8f + inner * inner * 0.45f));
    });
    // Ripples round the standing foot.
    for (int ring = 0; ring < 3; ++ring) {
        const float rx = 22 + ring * 16.0f, ry = 5 + ring * 3.0f;
        canvas.shape(
            cx - rx - 4, 190 - ry - 4, cx + rx + 4, 190 + ry + 4,
            [&](float x, float y) { return std::fabs(Sdf::ellipse(x, y, cx + 4, 192, rx, ry)) - 0.8f; },
            withAlpha(mix(TEAL, CREAM, 0.4f), 0.8f - ring * 0.2f));
    }
    auto bird = [&](float x, float y) {
        float d = Sdf::ellipse(x, y, cx - 4, 116, 34, 20);                  // body
        d = std::min(d, Sdf::segment(x, y, cx - 34, 120, cx - 50, 132, 7)); // tail plumes
        d = std::min(d, Sdf::segment(x, y, cx + 20, 104, cx + 26, 82, 8));  // neck, curled
        d = std::min(d, Sdf::segment(x, y, cx + 26, 82, cx + 16, 62, 6.5f));
        d = std::min(d, Sdf::circle(x, y, cx + 18, 52, 10)); // head
        return d;
    };
    auto legs = [&](float x, float y) {
        float d = Sdf::segment(x, y, cx + 2, 132, cx + 4, 190, 2.4f);         // standing leg
        d = std::min(d, Sdf::segment(x, y, cx - 6, 132, cx - 14, 148, 2.2f)); // the other, tucked
        d = std::min(d, Sdf::segment(x, y, cx - 14, 148, cx - 2, 152, 2.0f));
        return std::min(d, Sdf::segment(x, y, cx + 4, 190, cx + 14, 192, 1.8f));
    };
    auto beak = [&](float x, float y) {
        float rx = x - (cx + 26), ry = y - 54;
        float t = rx / 34;
        return std::max(std::fabs(ry + t * 4) - 3.5f * (1 - clamp01(t)), std::max(-rx, rx - 34));
    };
    canvas.shape(
        0, 20, 166, 200, [&](float x, float y) { return legs(x, y) - 1; }, INK);
    canvas.shape(0, 20, 166, 200, legs, mix(GOLD, AMBER, 0.5f));
    canvas.shape(
        0, 20, 166, 200, [&](float x, float y) { return std::min(bird(x, y), beak(x, y)) - 2; }, INK);
    canvas.shape(0, 20, 166, 200, beak, GOLD);
    canvas.shape(0, 20, 166, 200, bird, [&](float x, float y) {
        Rgba c = mix(CREAM, mix(TEAL, DEEP, 0.3f), clamp01((y - 60) / 90));
        float wing = Sdf::ellipse(x, y, cx - 10, 114, 26, 13);
        return wing < 0 ? mix(c, DEEP, 0.35f + 0.25f * std::sin(x * 0.5f)) : c;
    });
    // Crest and eye.
    canvas.shape(
        cx, 30, cx + 24, 60, [&](float x, float y) { return Sdf::segment(x, y, cx + 12, 46, cx - 2, 40, 1.8f); }, INK);
    canvas.shape(
        cx + 16, 46, cx + 26, 56, [&](float x, float y) { return Sdf::circle(x, y, cx + 21, 50, 2.2f); }, INK);
    return canvas;
}

Canvas theEnd(TextRenderer& fonts)
{
    Canvas canvas(512, 256);
    Motifs::nightMarsh(canvas, 168, true, 17);
    Motifs::vignette(canvas, 0.4f);
    Motifs::text(canvas, fonts, TextRenderer::SERIF_BOLD, 58, "THE END", 256, 78, CREAM, GOLD, INK, 2.5f,
                 withAlpha(CORAL, 0.5f), 4);
    Motifs::text(canvas, fonts, TextRenderer::SANS, 14, "Quillmarsh  \xb7  Tessavine  \xb7  2026", 256, 117, CREAM,
                 CREAM, INK, 1, {}, 2);
    Motifs::text(canvas, fonts, TextRenderer::SANS, 11, "thank you for watching", 256, 135, CREAM, CREAM, INK, 1, {},
                 2);
    return canvas;
}

} // namespace Pictures
