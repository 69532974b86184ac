#pragma once

#include <cstdint>

namespace Helper {
class Archive;
class BlitterMMX;
class Image;
class Image32;
class ImageTool;
} // namespace Helper

class DirectDrawDevice2D;
class Music;
class PixelRoutines;

// Shared resources filled by start-up and read by every effect; none of them owned here.
struct DemoContext {
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    DirectDrawDevice2D* device = nullptr;
    Music* music = nullptr;
    Helper::Archive* archive = nullptr;
    Helper::ImageTool* imageTool = nullptr;
    PixelRoutines* pixelRoutines = nullptr;
    Helper::BlitterMMX* blitter = nullptr;
    Helper::Image32* frame = nullptr;
    Helper::Image* screen = nullptr;
};
