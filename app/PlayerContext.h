#pragma once

#include <cstdint>

#include "timeline/DemoContext.h"

namespace Helper {
class Image;
} // namespace Helper

class DirectDrawDevice2D;
class Music;

// The player's shared resources: the effects' context (archive, image tool, pixel routines,
// blitter, frame) and what only the player itself uses: the display device, its screen image,
// the frame's place on it and the music. Start-up fills it; the effects see only their part.
struct PlayerContext : DemoContext {
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    DirectDrawDevice2D* device = nullptr;
    Music* music = nullptr;
    Helper::Image* screen = nullptr;
};
