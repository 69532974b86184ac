/*
 * Turns the mun and scroll triggers into starts and stops of two clocks. Each frame it draws the
 * face's background layer, then the waving text, then the face's foreground layer, so the text
 * lies between the layers. Both face layers share one x moving at 100 pixels a second. The text
 * moves left at 128 pixels a second, and each of its pixels is shifted by the wave value of its
 * frame column.
 */
#include "effects/MunScrollEffect.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "effects/EffectMath.h"
#include "effects/OffscreenStage.h"
#include "support/Archive.h"
#include "support/BlitterMMX.h"
#include "support/Log.h"
#include "support/Show.h"

MunScrollEffect::MunScrollEffect(DemoContext& demoContext) : context(&demoContext)
{
    Helper::log("MunScrollEffect::MunScrollEffect()", "loading pictures");
    context->archive->loadImage(foreground, PICTURES[0]);
    context->archive->loadImage(background, PICTURES[1]);
    context->archive->loadImage(text, PICTURES[2]);
}

MunScrollEffect::~MunScrollEffect() { Helper::log("MunScrollEffect::~MunScrollEffect()", "released"); }

void MunScrollEffect::setAttribute(const std::string& name, const std::string& value)
{
    if (MUN.is(name)) {
        // "in" (0) or "out" (1).
        if (const int choice = MUN.choice(value); choice >= 0) {
            // Every valid choice arms the clock, a repeated one too; slideIn is 1 for in and 0 for
            // out.
            munClock.arm();
            slideIn = choice == 0 ? 1 : 0;
        }
    } else if (SCROLL.is(name)) {
        // "start" (0) or "stop" (1).
        const int choice = SCROLL.choice(value);
        if (choice == 0)
            scrollClock.arm();
        else if (choice == 1)
            scrollClock.stop();
    }
}

void MunScrollEffect::render(double time, double, double)
{
    munClock.latch(time);
    scrollClock.latch(time);
    Helper::Image32& frame = *context->frame;
    Helper::BlitterMMX& blitter = *context->blitter;

    int32_t x = 0;
    if (!munClock.isIdle()) {
        double elapsed = munClock.elapsed(time);
        // rest is the x where the foreground's right edge meets column 512, so 312 for a 200-wide
        // face.
        int32_t rest = 512 - foreground.getWidth();
        if (slideIn)
            x = 512 - truncateToInt(elapsed * 100.0);
        else
            x = truncateToInt(static_cast<double>(rest) + elapsed * 100.0);
        // Sliding in from x 512, a 200-wide face reaches 312 after 2 s and stays there; sliding
        // out starts at rest.
        if (x < rest)
            x = rest;
        blitter.stretchBlit(background, *background.getRect(), frame, Helper::Rect{x, 0, background.getWidth(), 256},
                            Helper::BLIT_BLEND);
    }

    if (!scrollClock.isIdle()) {
        // Starts at column 512, so the text enters from the right edge.
        int32_t left = truncateToInt(512.0 - scrollClock.elapsed(time) * 128.0);
        // Ascending, so every column takes the value just written to its left neighbour.
        for (int i = 1; i < 512; ++i)
            wave[i] = static_cast<float>(wave[i - 1] * 0.99);
        // This is set after the loop, so the other columns only take this sample next frame; with
        // a sample of 60, column 100 then gets about 22.
        wave[0] = static_cast<float>(std::sin(time * 10.7) * 60.0);
        drawText(left);
    }

    if (!munClock.isIdle())
        blitter.stretchBlit(foreground, *foreground.getRect(), frame, Helper::Rect{x, 0, foreground.getWidth(), 256},
                            Helper::BLIT_BLEND);
}

void MunScrollEffect::drawText(int32_t left)
{
    // Columns past the text picture are transparent; a picture shorter than 25 rows draws the
    // rows it has.
    int32_t first = std::max(left, 0);
    // Computed in 64 bits because left plus the width could pass int32's range; left -50 with a
    // 1000-wide text gives columns 0..442.
    int32_t end = static_cast<int32_t>(std::min<int64_t>(TEXT_END, static_cast<int64_t>(left) + text.getWidth()));
    int rows = std::min(TEXT_ROWS, text.getHeight());
    if (first >= end || rows <= 0)
        return;

    Helper::Image32& frame = *context->frame;
    // The wave gives every column its own target row: the rows are looked up once, not per pixel.
    std::array<uint32_t*, Show::FRAME_HEIGHT> frameRows{};
    for (int y = 0; y < std::min(frame.getHeight(), Show::FRAME_HEIGHT); ++y)
        frameRows[y] = frame.getRow(y);
    for (int r = 0; r < rows; ++r) {
        const uint32_t* row = text.getRow(r);
        for (int32_t x = first; x < end; ++x) {
            uint32_t o = row[x - left];
            uint32_t a = o >> 24;
            if (a == 0)
                continue;
            // The wave stays within +-60 rows, so the target row lies in 56..200.
            uint32_t& target = frameRows[TEXT_TOP + r + static_cast<int32_t>(wave[x])][x];
            if (a == 255) {
                target = o;
                continue;
            }
            // Red and blue share one multiply: they are 16 bits apart, and neither product (at
            // most 255 * 255) reaches the other; green goes separately.
            uint32_t u = 255 - a;
            uint32_t redBlue =
                ((((o & 0x00FF00FFu) * a) >> 8) & 0x00FF00FFu) + ((((target & 0x00FF00FFu) * u) >> 8) & 0x00FF00FFu);
            uint32_t green =
                ((((o & 0x0000FF00u) * a) >> 8) & 0x0000FF00u) + ((((target & 0x0000FF00u) * u) >> 8) & 0x0000FF00u);
            // Both masks clear the top byte, leaving it 0; a 128 blend of red 255 over red 0 gives
            // 127.
            target = redBlue | green;
        }
    }
}
