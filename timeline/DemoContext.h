#pragma once

namespace Helper {
class Archive;
class BlitterMMX;
class Image32;
class ImageTool;
} // namespace Helper

class PixelRoutines;

// What every effect is handed: the shared resources it draws with, filled by whoever runs the
// effects (the player's start-up, or an offscreen stage); none of them owned here. The display,
// the screen and the music are the player's own and are not in it.
struct DemoContext {
    Helper::Archive* archive = nullptr;
    Helper::ImageTool* imageTool = nullptr;
    PixelRoutines* pixelRoutines = nullptr;
    Helper::BlitterMMX* blitter = nullptr;
    Helper::Image32* frame = nullptr;
};
