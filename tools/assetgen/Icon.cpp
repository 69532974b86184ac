/*
 * Draws the icon from signed-distance shapes stacked in order, each later one blending over the
 * earlier ones. Every coordinate is written for a 256-pixel design and scaled by s, then the
 * result is saved as one PNG for each of three sizes.
 */
#include "tools/assetgen/Icon.h"

#include <fstream>
#include <stdexcept>
#include <string>

#include "support/Blob.h"
#include "support/Image32.h"
#include "support/PngWriter.h"
#include "tools/assetgen/Motifs.h"

using namespace Palette;

Canvas Icon::paint(int size)
{
    Canvas canvas(size, size);
    const float s = static_cast<float>(size) / 256.0f;
    const float centre = size / 2.0f;
    const Rgba navy = hex(0x0E1E3C);
    // The tile: navy at the top left, teal water toward the bottom right.
    canvas.shape(
        0, 0, size, size, [&](float x, float y) { return Sdf::box(x, y, centre, centre, 120 * s, 120 * s, 44 * s); },
        [&](float x, float y) {
            // t runs from 0 at the top-left corner to 1 at the bottom-right; the centre (t 0.5) is
            // five sixths of the way from navy to DEEP.
            const float t = clamp01((x + y) / (2.0f * size));
            return t < 0.6f ? mix(navy, DEEP, t / 0.6f) : mix(DEEP, TEAL, (t - 0.6f) / 0.4f);
        });
    // Water line with a gold reflection of the moon.
    canvas.shape(
        0, 0, size, size,
        [&](float x, float y) {
            // The maximum of two distances is their intersection: a bar 4s tall, kept inside a box
            // 2s smaller than the tile on every side.
            return std::max(Sdf::box(x, y, centre, 196 * s, 120 * s, 2 * s, 1 * s),
                            Sdf::box(x, y, centre, centre, 118 * s, 118 * s, 42 * s));
        },
        withAlpha(TEAL, 0.9f));
    canvas.shape(
        0, 0, size, size, [&](float x, float y) { return Sdf::ellipse(x, y, 192 * s, 208 * s, 24 * s, 4 * s); },
        withAlpha(GOLD, 0.55f));
    // Moon: a gold disc with a bite taken out of it.
    canvas.shape(
        0, 0, size, size,
        [&](float x, float y) {
            // max(a, -b) removes the second disc from the first, leaving a crescent.
            return std::max(Sdf::circle(x, y, 192 * s, 72 * s, 30 * s), -Sdf::circle(x, y, 206 * s, 60 * s, 26 * s));
        },
        GOLD);
    Motifs::quill(canvas, 72 * s, 212 * s, -1.2f, 180 * s, CREAM, GOLD);
    return canvas;
}

void Icon::writeThemeIcons(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    for (int size : {48, 128, 256}) {
        Helper::Image32 image;
        paint(size).toImage(image);
        const Helper::Blob png = Helper::writePng(image, true);
        const std::filesystem::path path = folder / ("quillmarsh-" + std::to_string(size) + ".png");
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(png.getBytes()), static_cast<std::streamsize>(png.getSize()));
        // Checked after the write, so a failed open and a failed write both throw.
        if (!out)
            throw std::runtime_error("cannot write " + path.string());
    }
}
