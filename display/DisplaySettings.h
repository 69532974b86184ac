#pragma once

#include <string>

class Device2D;

// The display device's configuration as the program fills it: typed fields, written into the
// device's string map by apply(), where its keys are spelt. The optional fields are written
// only when they differ from their defaults, so a device that does not use them keeps a map
// of the six standard keys.
struct DisplaySettings {
    // The six standard keys.
    static constexpr const char* WIDTH = "width";
    static constexpr const char* HEIGHT = "height";
    static constexpr const char* BITS_PER_PIXEL = "bpp";
    static constexpr const char* FULLSCREEN = "fullscreen";
    static constexpr const char* CAPTION = "caption";
    static constexpr const char* TITLE = "title";
    // Read only when set.
    static constexpr const char* DESKTOP = "desktop";
    static constexpr const char* SCALE = "scale";
    static constexpr const char* ZOOM = "zoom";
    static constexpr const char* RESIZABLE = "resizable";
    static constexpr const char* FRAME_TOP = "frametop";
    static constexpr const char* FRAME_HEIGHT = "frameheight";
    // The values the flags and the scale are written as.
    static constexpr const char* YES = "true";
    static constexpr const char* NO = "false";
    static constexpr const char* INTEGER_SCALE = "integer";

    int width = 640;
    int height = 480;
    int bitsPerPixel = 32;
    bool fullscreen = false;
    bool caption = true;
    std::string title = "DirectDraw Device2D";
    // Full screen in the desktop's own mode, the picture scaled to fit.
    bool desktop = false;
    // Enlarged by whole multiples only.
    bool integerScale = false;
    // A window this many times the picture's size (the device brings it to 1 to 8); 0: not asked.
    int zoom = 0;
    bool resizable = false;
    // Rows of the picture holding the frame that fills the window or screen; height 0: none.
    int frameTop = 0;
    int frameHeight = 0;

    void apply(Device2D& device) const;
};
