#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "effects/EffectRows.h"
#include "effects/TriggerClock.h"
#include "effects/TriggerWord.h"
#include "support/Image32.h"
#include "timeline/DemoContext.h"
#include "timeline/Effect.h"

// Rotate-and-zoom over an endlessly tiled 64 x 64 picture; "zoom" starts the plane turning and
// the view zooming out. Texture coordinates are 21.11 fixed point, stepped per pixel.
class CreditsEffect : public Effect {
public:
    static constexpr const char* NAME = "credits";
    // The trigger words the effect understands and the pictures it reads.
    static constexpr TriggerWord ZOOM{"zoom", TriggerWord::IGNORED, {}, "starts the zoom animation again"};
    static constexpr std::array TRIGGERS{ZOOM};
    static constexpr std::array PICTURES{"credits/man64x64.tga"};
    static constexpr int TILE_SIZE = 64;
    // The size rule the constructor enforces, in words.
    static std::string pictureSizes();

    // Per-frame stepping of the texture coordinates, 21.11 fixed point.
    struct Mapping {
        int32_t du;
        int32_t dv;
        int32_t uStart;
        int32_t vStart;
    };

    explicit CreditsEffect(DemoContext& demoContext);
    ~CreditsEffect() override;

    void setAttribute(const std::string& name, const std::string& value) override;
    void render(double time, double delta, double progress) override;

    // Stepping after `elapsed` seconds of animation, for a tile tileWidth pixels wide drawn on
    // a frame frameWidth pixels wide.
    static Mapping mapping(double elapsed, int tileWidth, int frameWidth);

private:
    DemoContext* context;
    // The inner loops of the blitter's instruction set, chosen when the effect is made.
    const EffectRows& loops;
    Helper::Image32 tile;
    TriggerClock<double> zoomClock;
};
