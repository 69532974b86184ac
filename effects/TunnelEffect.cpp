#include "effects/TunnelEffect.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "effects/EffectMath.h"
#include "effects/PixelRoutines.h"
#include "support/Archive.h"
#include "support/BlitterMMX.h"
#include "support/Log.h"
#include "support/Show.h"

namespace {

using Show::FRAME_HEIGHT;
using Show::FRAME_WIDTH;

} // namespace

TunnelEffect::TunnelEffect(DemoContext& demoContext)
    : context(&demoContext), loops(EffectRows::forCode(demoContext.blitter->getCode())), table(new int32_t[TABLE_SIZE])
{
    Helper::log("TunnelEffect::TunnelEffect()", "building texture and table");
    Helper::Image32 picture;
    context->archive->loadImage(picture, PICTURES[0]);

    texture.resize(FRAME_WIDTH, 2 * FRAME_HEIGHT);
    Helper::Image32 band(FRAME_WIDTH, FRAME_HEIGHT);
    // A picture other than 256 x 256 may not cover the band: what it leaves is black.
    std::fill_n(band.getPixels(), TABLE_SIZE, 0u);
    Helper::BlitterMMX& blitter = *context->blitter;
    blitter.stretchBlit(picture, *picture.getRect(), band, *picture.getRect(), Helper::BLIT_COPY);
    blitter.stretchBlit(picture, *picture.getRect(), band,
                        Helper::Rect{FRAME_WIDTH / 2, 0, FRAME_WIDTH / 2, FRAME_HEIGHT}, Helper::BLIT_COPY);
    // The band twice, so that offset + entry (at most 262142) needs no wrap.
    std::memcpy(texture.getPixels(), band.getPixels(), TABLE_SIZE * 4);
    std::memcpy(texture.getPixels() + TABLE_SIZE, band.getPixels(), TABLE_SIZE * 4);

    for (int x = 0; x < FRAME_WIDTH; ++x) {
        for (int y = 0; y < FRAME_HEIGHT; ++y) {
            int dx = x - FRAME_WIDTH / 2;
            int dy = y - FRAME_HEIGHT / 2;
            int32_t entry = 0;
            if (dx != 0 || dy != 0) {
                double distance = std::sqrt(static_cast<double>(dx * dx + dy * dy));
                double angle = std::atan2(static_cast<double>(dy), static_cast<double>(dx));
                int32_t depth = static_cast<int32_t>(4000.0 / distance);
                int32_t turn = static_cast<int32_t>(angle * 81.52866242038216); // 256 / 3.14
                entry = positiveMod(depth * FRAME_WIDTH + turn, TABLE_SIZE);
            }
            table[y * FRAME_WIDTH + x] = entry;
        }
    }
}

TunnelEffect::~TunnelEffect() { Helper::log("TunnelEffect::~TunnelEffect()", "released"); }

void TunnelEffect::setAttribute(const std::string& name, const std::string& value)
{
    if (!FADE.is(name))
        return;
    int32_t level = parseInteger(value);
    if (level == -1) {
        fade = -1;
        return;
    }
    // Deliberately unlike an OR of the shifted 32-bit level: a level outside 0..255 would spill
    // into the neighbouring bytes of the amount word (and the alpha byte), so it is clamped
    // instead: 300 darkens as 255 does, -5 as 0 does. The README's authoring notes say so.
    level = std::clamp(level, 0, 255);
    fade = level | (level << 8) | (level << 16);
}

void TunnelEffect::render(double time, double, double)
{
    int64_t base = truncateToInt(time * 50.0);
    int32_t offset = truncateToInt(static_cast<double>(-(base * FRAME_WIDTH)) + time * 100.0);
    offset = positiveMod(offset, TABLE_SIZE);

    Helper::Image32& frame = *context->frame;
    const uint32_t* source = texture.getPixels() + offset;
    const int32_t* entries = table.get();
    loops.lookup(source, entries, frame.getPixels(), TABLE_SIZE);

    if (fade != -1)
        PixelRoutines::fade(frame, *frame.getRect(), frame, Point(0, 0), 0, static_cast<uint32_t>(fade), 0xFFFFFFFFu);
}
