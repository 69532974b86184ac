/*
 * Draws a trail of glowing discs that follow one another along a looping curve and adds them onto
 * the frame. The constructor builds one glow image per entry of GLOW_COLOURS from a single shared
 * radial falloff. render cycles through those images by flare index. It stretch-blits each flare
 * into the square that placement computes for that flare's delayed time.
 */
#include "effects/FlaresEffect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "support/BlitterMMX.h"
#include "support/Log.h"

namespace {
// Colours are 0xRRGGBB with no alpha byte, so every glow pixel has a zero top byte.
const uint32_t GLOW_COLOURS[FlaresEffect::GLOW_COUNT] = {0xFFFFFF, 0xFFFF00, 0x888811, 0x777777};
}

FlaresEffect::FlaresEffect(DemoContext& demoContext) : context(&demoContext)
{
    Helper::log("FlaresEffect::FlaresEffect()", "Generating glows");
    // Brightness falls off linearly with twice the distance from the centre.
    std::vector<uint8_t> falloff(GLOW_SIZE * GLOW_SIZE);
    for (int r = 0; r < GLOW_SIZE; ++r) {
        for (int c = 0; c < GLOW_SIZE; ++c) {
            int dx = c - 128;
            int dy = r - 128;
            // d is twice the distance from the centre: 64 pixels out gives d = 128, brightness
            // 127. Beyond 127.5 pixels out, d is at least 255 and the brightness is 0.
            int d = static_cast<int>(2 * std::sqrt(static_cast<double>(dx * dx + dy * dy)));
            falloff[r * GLOW_SIZE + c] = static_cast<uint8_t>(255 - std::clamp(d, 0, 255));
        }
    }
    for (int k = 0; k < GLOW_COUNT; ++k) {
        Helper::Image32& glow = glows[k];
        glow.resize(GLOW_SIZE, GLOW_SIZE);
        uint32_t red = (GLOW_COLOURS[k] >> 16) & 0xFF;
        uint32_t green = (GLOW_COLOURS[k] >> 8) & 0xFF;
        uint32_t blue = GLOW_COLOURS[k] & 0xFF;
        uint8_t* row = reinterpret_cast<uint8_t*>(glow.getPixels());
        // The pointer steps by the image's pitch, not the width, so padded rows are handled.
        for (int r = 0; r < GLOW_SIZE; ++r, row += glow.getPitch()) {
            uint32_t* pixel = reinterpret_cast<uint32_t*>(row);
            for (int c = 0; c < GLOW_SIZE; ++c) {
                uint32_t e = falloff[r * GLOW_SIZE + c];
                // Each channel is scaled by e / 256, so white at the centre (e = 255) gives 0xFE
                // per channel.
                pixel[c] = ((red * e) >> 8) << 16 | ((green * e) >> 8) << 8 | ((blue * e) >> 8);
            }
        }
    }
}

FlaresEffect::~FlaresEffect() = default;

// Flare n runs 0.0534 · n seconds behind flare 0. Size runs from about 32 to 96 pixels, and
// subtracting half centres the square. At a = 0, size is 64, x is 224 and y is 96.
Helper::Rect FlaresEffect::placement(int flare, double time)
{
    // The trailing time is kept in single precision, which the curve's positions depend on.
    double a = static_cast<float>(time - flare * 0.0534);
    int size = static_cast<int>(std::sin(a * 1.2346) * 32 + 64);
    int half = size >> 1;
    int x = static_cast<int>((std::sin(a * 1.6346) + 1) * 256 - half);
    int y = static_cast<int>((std::cos(a * 1.48 + 1.562075) * std::sin(a * 4.0) + 1) * 128 - half);
    return Helper::Rect{x, y, size, size};
}

void FlaresEffect::render(double time, double, double)
{
    for (int i = 0; i < FLARE_COUNT; ++i) {
        const Helper::Image32& glow = glows[i % GLOW_COUNT];
        // Additive blitting makes overlapping flares brighten instead of covering each other.
        context->blitter->stretchBlit(glow, *glow.getRect(), *context->frame, placement(i, time), Helper::BLIT_ADD);
    }
}
