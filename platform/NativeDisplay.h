#pragma once

#include <cstdint>
#include <vector>

class NativeWindow;

// A display mode: its size and how its pixels are laid out.
struct NativeDisplayMode {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 0;
    uint32_t redMask = 0;
    uint32_t greenMask = 0;
    uint32_t blueMask = 0;
};

// How frames reach a window. Full screen: the frame fills the screen in the mode set on the
// window, unscaled, and is flipped. Windowed: the frame, width x height, is shown scaled to the
// window's client area, as large as fits with its aspect kept, centred on black; whole
// multiples only when integerOnly is set. Rows [frameTop, frameTop + frameHeight) then hold
// the picture that fills the window, the rows around it shown as far as they fit at its scale
// (frameHeight 0: the whole frame fills the window).
struct NativeSurfaceRequest {
    int width = 0;
    int height = 0;
    bool fullscreen = false;
    bool integerOnly = false;
    int frameTop = 0;
    int frameHeight = 0;
};

// The outcome of making the surfaces: which part failed, and the row pitches in bytes of the
// surface drawn into and of the one on show (full screen they swap at every flip).
struct NativeSurfaces {
    enum Result : int32_t { MADE, NO_OUTPUT, NO_FRAME };
    Result result = NO_OUTPUT;
    int32_t backPitch = 0;
    int32_t shownPitch = 0;
};

// Outcome of showing a frame.
enum NativePresentResult : int32_t {
    NATIVE_PRESENT_OK = 0,
    // The surfaces were taken away (a device reset): recover() makes them again.
    NATIVE_PRESENT_LOST = 1,
    NATIVE_PRESENT_FAILED = 2,
};

// The display frames are shown through: its modes, a mode of its own for a full-screen
// window, and the surfaces of one window at a time, the frame drawn into locked memory in the
// display's pixel format and then presented.
class NativeDisplay {
public:
    virtual ~NativeDisplay() = default;

    // The display for the whole process; false when no display can be used.
    virtual bool start() = 0;
    virtual void stop() = 0;

    // Every mode of the monitor windows open on, each size and depth once, in the display's order.
    virtual std::vector<NativeDisplayMode> listModes() = 0;
    // The mode the display is in now (the desktop's unless a mode was set).
    virtual bool getCurrentMode(NativeDisplayMode& out) = 0;
    // Full screen: the window covers its monitor in one of the listed modes; false when it can
    // not. restoreMode puts the desktop's mode and the window back.
    virtual bool setMode(NativeWindow& window, int width, int height, int bitsPerPixel) = 0;
    virtual void restoreMode(NativeWindow& window) = 0;

    // Surfaces for the window; existing ones are released first.
    virtual NativeSurfaces createSurfaces(NativeWindow& window, const NativeSurfaceRequest& request) = 0;
    // The frame's memory; false when it can not be had.
    virtual bool lock(void*& pixels) = 0;
    virtual void unlock() = 0;
    // Shows the frame (unlocked) as the request said.
    virtual NativePresentResult present() = 0;
    // After a lost present: the surfaces made again and the screen cleared to black.
    virtual void recover() = 0;
    // The rows of the frame the window shows at its present size.
    virtual void getShownRows(int& top, int& height) = 0;
    virtual void releaseSurfaces() = 0;
};
