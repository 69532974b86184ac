#pragma once

#include <array>
#include <string_view>

class Button;
class FramePanel;
namespace Helper {
class Archive;
class Blitter;
class Image32;
} // namespace Helper

// The launcher's picture and buttons, shown by the desktop's window (Launcher) and by the
// browser's page alike.
struct LauncherLayout {
    static constexpr int WIDTH = 500;
    static constexpr int HEIGHT = 200;
    static constexpr const char* BACKGROUND_FILE = "config/background.jpg";
    static constexpr const char* README_FILE = "readme.txt";

    struct ButtonLayout {
        const char* name;
        int x;
        int y;
        const char* picture;
        const char* highlight;
    };
    static constexpr std::array<ButtonLayout, 4> BUTTONS = {{
        {"play", 50, 85, "config/buttonPlay.tga", "config/buttonPlayHighlight.tga"},
        {"info", 153, 85, "config/buttonInfo.tga", "config/buttonInfoHighlight.tga"},
        {"web", 256, 85, "config/buttonWeb.tga", "config/buttonWebHighlight.tga"},
        {"exit", 359, 85, "config/buttonExit.tga", "config/buttonExitHighlight.tga"},
    }};
    // The button that leaves the program: a page has none.
    static constexpr std::string_view EXIT_BUTTON = "exit";

    // Lays the launcher out: canvas made WIDTH x HEIGHT and cleared, background read from archive,
    // panel over the canvas drawing with blitter, and a button of buttons for each entry of
    // BUTTONS. Without withExit the exit button is left out of the panel and the others, still
    // as far apart, move right together to stand in the middle rather than beside an empty slot.
    // Returns how far they moved (0 with the exit button), for what is aligned with them.
    static int build(Helper::Image32& canvas, Helper::Image32& background, FramePanel& panel,
                     std::array<Button, BUTTONS.size()>& buttons, const Helper::Archive& archive,
                     Helper::Blitter& blitter, bool withExit);
};
