#pragma once

#include <array>
#include <memory>
#include <string>

#include "effects/EffectRows.h"
#include "effects/TriggerWord.h"
#include "support/Image32.h"
#include "timeline/DemoContext.h"
#include "timeline/Effect.h"

// Full-frame textured tunnel: "tunnel/tunnel.jpg" mapped through a lookup table built once,
// streaming toward the viewer and turning with time; the "fade" trigger darkens it.
class TunnelEffect : public Effect {
public:
    static constexpr const char* NAME = "tunnel";
    // The trigger words the effect understands and the pictures it reads.
    static constexpr TriggerWord FADE{"fade",
                                      TriggerWord::NUMBER,
                                      {},
                                      "darkens to a level of 0 (black) to 255 (none); -1 no darkening; "
                                      "others count as the nearest end"};
    static constexpr std::array TRIGGERS{FADE};
    static constexpr std::array PICTURES{"tunnel/tunnel.jpg"};
    static constexpr int TABLE_SIZE = Show::FRAME_WIDTH * Show::FRAME_HEIGHT;

    explicit TunnelEffect(DemoContext& demoContext);
    ~TunnelEffect() override;

    void setAttribute(const std::string& name, const std::string& value) override;
    void render(double time, double delta, double progress) override;

    // Texture index (before the time offset) of frame pixel y * frame width + x.
    const int32_t* getTable() const { return table.get(); }
    // -1 for no darkening, else the amount word of the fade.
    int32_t getFade() const { return fade; }

private:
    DemoContext* context;
    // The inner loops of the blitter's instruction set, chosen when the effect is made.
    const EffectRows& loops;
    std::unique_ptr<int32_t[]> table;
    int32_t fade = -1;
    Helper::Image32 texture;
};
