#pragma once

#include <array>
#include <string>

#include "effects/TriggerWord.h"
#include "support/Image32.h"
#include "timeline/DemoContext.h"
#include "timeline/Effect.h"

// A grid of 16 x 8 cells of 36 x 36 pixels, each playing a short star animation added onto
// the frame; "mode" chooses how cells are started: 1 random sparkles, 2 rows released from the
// top, 3 rows set from the bottom.
class StarsEffect : public Effect {
public:
    static constexpr const char* NAME = "stars";
    // The trigger words the effect understands and the pictures it reads.
    static constexpr TriggerWord MODE{"mode",
                                      TriggerWord::NUMBER,
                                      {},
                                      "1 sparkle, 2 rows appear from the top, 3 rows go from the bottom; others "
                                      "only let the stars count on (2 at the start)"};
    static constexpr std::array TRIGGERS{MODE};
    static constexpr std::array PICTURES{
        "stars/test0000.png", "stars/test0001.png", "stars/test0002.png", "stars/test0003.png",
        "stars/test0004.png", "stars/test0005.png", "stars/test0006.png", "stars/test0007.png",
        "stars/test0008.png", "stars/test0009.png", "stars/test0010.png", "stars/test0011.png",
        "stars/test0012.png", "stars/test0013.png", "stars/test0014.png", "stars/test0015.png"};
    static constexpr int COLUMNS = 16;
    static constexpr int ROWS = 8;
    static constexpr int CELL = 36;
    // Each picture shows its (14, 14, 36, 36) part, so it must be at least this size.
    static constexpr int PICTURE_MIN = 50;
    // The size rule the constructor enforces, in words.
    static std::string pictureSizes();

    explicit StarsEffect(DemoContext& demoContext);
    ~StarsEffect() override;

    void setAttribute(const std::string& name, const std::string& value) override;
    void render(double time, double delta, double progress) override;

    int32_t getMode() const { return mode; }
    float getLastTick() const { return lastTick; }
    // Animation frame of cell (x, y) at index y * 16 + x.
    const int32_t* getCells() const { return cells; }

private:
    DemoContext* context;
    int32_t mode = 2;
    float lastTick = 0.0f;
    Helper::Image32 pictures[PICTURES.size()];
    int32_t cells[COLUMNS * ROWS] = {};
};
