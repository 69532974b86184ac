/*
 * Renders the end scroller. The text is drawn once into a wide strip with its alpha set to
 * translucent. Each frame, render copies the strip into a 320 x 40 window at a position that moves
 * with time. It then remaps the window through a table built once in the constructor into a 512 x
 * 70 band that bends the window around a curve. The band's top and bottom rows are painted in the
 * border colour and the band is blended onto the frame at a height that swings with time. The
 * "text" trigger rebuilds only the strip.
 */
#include "effects/EndScrollEffect.h"

#include <algorithm>
#include <cmath>

#include "effects/EffectMath.h"
#include "support/Archive.h"
#include "support/BlitterMMX.h"
#include "support/Log.h"

// The table holds 512 * 70 = 35840 window indices, one per band pixel.
EndScrollEffect::EndScrollEffect(DemoContext& demoContext)
    : context(&demoContext), table(new int32_t[BAND_WIDTH * BAND_HEIGHT])
{
    Helper::log("EndScrollEffect::EndScrollEffect()", "loading the font");
    {
        // The picture is needed only while the font loads, so it lives in this inner block.
        Helper::Image32 picture;
        context->archive->loadImage(picture, PICTURES[0]);
        font.load(picture, 2, PICTURES[0]);
    }
    band.resize(BAND_WIDTH, BAND_HEIGHT);
    window.resize(WINDOW_WIDTH, WINDOW_HEIGHT);
    // Parts of the window no blit has reached yet (a first render far into the line) look like
    // the margin rather than undefined memory.
    std::fill_n(window.getPixels(), WINDOW_WIDTH * WINDOW_HEIGHT, BACKGROUND | TRANSLUCENT);
    buildTextImage("default setting");

    const double factor = static_cast<double>(0.019625f);             // 3.14 / 160 in single precision
    const double toColumn = static_cast<double>(50.955413818359375f); // 160 / 3.14 in single precision
    const double quarter = static_cast<double>(1.570796012878418f);
    // Worked column: at i = 256, a = 0 and column is 160. h is sin(π/4) * 26214.4, which is 18536.
    // r then starts at 1572864 - 926800 = 646064, window row 9, and ends at row 29 at n = 69. At i
    // = 0, h is 0 and every n reads row 24.
    for (int i = 0; i < BAND_WIDTH; ++i) {
        double a = std::atan((i - 256) * factor);
        // positiveMod keeps the column in [0, 320) even when the truncated sum is negative.
        int32_t column = positiveMod(truncateToInt(a * toColumn + 160.0), WINDOW_WIDTH);
        // i * 0.001953125 is i / 512, so the sine's angle runs from 0 to a quarter turn across the
        // band.
        int32_t h = truncateToInt(std::cos(a) * std::sin(i * 0.001953125 * quarter) * 26214.4);
        // Source row in 16.16 fixed point, 24.0 at the band's edges.
        int32_t r = 0x180000 - 50 * h;
        for (int n = 0; n < BAND_HEIGHT; ++n) {
            // r reaches exactly 24 << 16 after 50 increments, so band row 50 reads window row 24
            // in every column.
            table[n * BAND_WIDTH + i] = (r >> 16) * WINDOW_WIDTH + column;
            r += h;
        }
    }
}

EndScrollEffect::~EndScrollEffect() { Helper::log("EndScrollEffect::~EndScrollEffect()", "released"); }

void EndScrollEffect::setAttribute(const std::string& name, const std::string& value)
{
    // Names other than "text" are ignored.
    if (TEXT.is(name))
        buildTextImage(value);
}

void EndScrollEffect::buildTextImage(std::string_view text)
{
    // Cut by characters first so that the font's int width can not overflow, then to the longest
    // prefix that fits in pixels (a binary search; advances are never negative at spacing 2).
    const std::size_t given = text.size();
    if (text.size() > static_cast<std::size_t>(MAX_TEXT_WIDTH))
        text = text.substr(0, MAX_TEXT_WIDTH);
    if (font.getTextWidth(text) > MAX_TEXT_WIDTH) {
        std::size_t fits = 0;
        std::size_t tooLong = text.size();
        // Invariant: the prefix of length fits fits, and the prefix of length tooLong does not.
        // The loop stops when the two are adjacent, leaving the longest fitting prefix.
        while (tooLong - fits > 1) {
            const std::size_t middle = fits + (tooLong - fits) / 2;
            (font.getTextWidth(text.substr(0, middle)) <= MAX_TEXT_WIDTH ? fits : tooLong) = middle;
        }
        text = text.substr(0, fits);
    }
    if (text.size() < given)
        Helper::log("EndScrollEffect::buildTextImage()", "text of %zu characters cut to %zu (at most %d pixels wide)",
                    given, text.size(), MAX_TEXT_WIDTH);

    // Empty text still gives a 640-pixel strip of background, so the window scrolls across margin
    // only.
    const int64_t width = static_cast<int64_t>(font.getTextWidth(text)) + 2 * MARGIN;
    const int64_t count = width * WINDOW_HEIGHT;
    textImage.resize(static_cast<int>(width), WINDOW_HEIGHT);
    std::fill_n(textImage.getPixels(), count, BACKGROUND);
    font.drawText(textImage, MARGIN, 16, text, nullptr);
    uint32_t* pixels = textImage.getPixels();
    // The alpha bits are OR-ed in after the glyphs are drawn, so the whole strip, text included,
    // blends translucently.
    for (int64_t i = 0; i < count; ++i)
        pixels[i] |= TRANSLUCENT;
}

void EndScrollEffect::render(double time, double, double)
{
    Helper::BlitterMMX& blitter = *context->blitter;
    // At time 2.5, x is -250, so strip column 250 lands at window column 0.
    int32_t x = truncateToInt(time * -100.0);
    blitter.blit(textImage, *textImage.getRect(), window, x, 0, Helper::BLIT_COPY);

    const uint32_t* source = window.getPixels();
    uint32_t* out = band.getPixels();
    const int32_t* entries = table.get();
    for (int i = 0; i < BAND_WIDTH * BAND_HEIGHT; ++i)
        out[i] = source[entries[i]];

    // y swings between 12 and 172.
    int32_t y = truncateToInt(std::sin(2.0 * time) * 80.0 + 92.0);
    // The borders overwrite the band's first and last rows after the remap, and BORDER's full
    // alpha keeps them opaque when blended.
    std::fill_n(out, BAND_WIDTH, BORDER);
    std::fill_n(out + (BAND_HEIGHT - 1) * BAND_WIDTH, BAND_WIDTH, BORDER);
    blitter.blit(band, *band.getRect(), *context->frame, 0, y, Helper::BLIT_BLEND);
}
