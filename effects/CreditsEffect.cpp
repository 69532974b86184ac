#include "effects/CreditsEffect.h"

#include <cmath>

#include "effects/EffectMath.h"
#include "support/Archive.h"
#include "support/BlitterMMX.h"
#include "support/Exception.h"
#include "support/Log.h"

namespace {

const char* const TILE_FILE = CreditsEffect::PICTURES[0];

struct Rotation {
    double c;
    double s;
};

Rotation rotation(double elapsed)
{
    // The zoom is held in single precision, 0.7 included.
    float zoom = static_cast<float>(elapsed * 4.0 + static_cast<double>(0.7f));
    double angle = -2.0 * elapsed;
    return Rotation{std::cos(angle) * zoom, std::sin(angle) * zoom};
}

} // namespace

std::string CreditsEffect::pictureSizes()
{
    return "at least " + std::to_string(TILE_SIZE) + "x" + std::to_string(TILE_SIZE);
}

CreditsEffect::CreditsEffect(DemoContext& demoContext)
    : context(&demoContext), loops(EffectRows::forCode(demoContext.blitter->getCode()))
{
    Helper::log("CreditsEffect::CreditsEffect()", "Loading pictures");
    demoContext.archive->loadImage(tile, TILE_FILE);
    // The mapping reads any texel up to 63 x 64 + 63, 64 pixels per row: refuse smaller tiles.
    if (tile.getWidth() < TILE_SIZE || tile.getHeight() < TILE_SIZE)
        throw Helper::Exception("CreditsEffect::CreditsEffect; '%s' is %dx%d, at least %dx%d is required", TILE_FILE,
                                tile.getWidth(), tile.getHeight(), TILE_SIZE, TILE_SIZE);
}

CreditsEffect::~CreditsEffect() = default;

void CreditsEffect::setAttribute(const std::string& name, const std::string&)
{
    if (ZOOM.is(name))
        zoomClock.arm();
}

CreditsEffect::Mapping CreditsEffect::mapping(double elapsed, int tileWidth, int frameWidth)
{
    Rotation r = rotation(elapsed);
    int hw = tileWidth >> 1;
    float sx = static_cast<float>(tileWidth) / static_cast<float>(frameWidth);
    Mapping m;
    m.du = truncateToInt(sx * r.c * 2048);
    m.dv = truncateToInt(sx * r.s * 2048);
    m.uStart = truncateToInt(hw * r.c * -2048);
    m.vStart = truncateToInt(hw * r.s * -2048);
    return m;
}

void CreditsEffect::render(double time, double, double)
{
    zoomClock.latch(time);
    double elapsed = zoomClock.isIdle() ? 0.0 : zoomClock.elapsed(time);
    Helper::Image32& frame = *context->frame;
    int width = frame.getWidth();
    int height = frame.getHeight();
    Rotation r = rotation(elapsed);
    Mapping m = mapping(elapsed, tile.getWidth(), width);
    float sy = static_cast<float>(tile.getHeight()) / static_cast<float>(height);
    float yf = static_cast<float>(-(tile.getHeight() >> 1));

    const uint32_t* texels = tile.getPixels();
    // Only bits 11 to 16 of u and v are looked at, so the sums may wrap at 32 bits, and the
    // +32 on the integer part is added once as 32 << 11 to the row starts.
    const uint32_t centre = 32u << 11;
    for (int y = 0; y < height; ++y) {
        uint32_t u = static_cast<uint32_t>(truncateToInt(m.uStart - yf * r.s * 2048)) + centre;
        uint32_t v = static_cast<uint32_t>(truncateToInt(yf * r.c * 2048 + m.vStart)) + centre;
        // Row (v >> 11) mod 64 times 64 plus column (u >> 11) mod 64.
        loops.rotozoom(u, v, static_cast<uint32_t>(m.du), static_cast<uint32_t>(m.dv), texels, frame.getRow(y), width);
        yf += sy;
    }
}
