#pragma once

#include <cstdint>
#include <vector>

class NativeWindow;

// A display mode as the native layer enumerates it.
struct NativeDisplayMode {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 0;
    uint32_t redMask = 0;
    uint32_t greenMask = 0;
    uint32_t blueMask = 0;
};

// Outcome of showing a full-screen frame.
enum NativeFlipResult : int32_t {
    NATIVE_FLIP_OK = 0,
    NATIVE_FLIP_SURFACE_LOST = 1,
    NATIVE_FLIP_FAILED = 2,
};

// The display: modes, exclusive full screen versus a normal window, and the two surfaces a
// frame is shown through (a visible primary and a back surface in the display's pixel format
// that is locked for drawing). Every call states only what the display code relies on.
class NativeDisplay {
public:
    virtual ~NativeDisplay() = default;

    // The display library, loaded once for all display objects of the process.
    virtual bool loadLibrary() = 0;
    virtual void unloadLibrary() = 0;

    // The display object, made in three steps; each false names the step that failed.
    virtual bool findEntryPoint() = 0;
    virtual bool createObject() = 0;
    virtual bool queryInterface() = 0;
    virtual void releaseObject() = 0;

    // Every mode the display offers, each size and depth once, in the display's own order.
    virtual void enumerateModes(std::vector<NativeDisplayMode>& out) = 0;
    virtual void setCooperativeLevel(NativeWindow* window, bool exclusive) = 0;
    virtual bool setDisplayMode(int width, int height, int bitsPerPixel) = 0;
    virtual void restoreDisplayMode() = 0;
    // The mode the display is in now (the desktop's unless a mode was set).
    virtual bool getDisplayMode(NativeDisplayMode& out) = 0;

    // Full screen: a flipping primary with one attached back buffer of the mode's size.
    virtual bool createFlippingPrimary() = 0;
    virtual bool getAttachedBackBuffer() = 0;
    // Windowed: a primary showing the window and an off-screen back surface of the given size.
    virtual bool createWindowedPrimary() = 0;
    virtual bool createBackSurface(int width, int height) = 0;
    virtual void createClipper(NativeWindow* window) = 0;
    // Row pitches in bytes, read when the surfaces are created.
    virtual int32_t getBackPitch() = 0;
    virtual int32_t getPrimaryPitch() = 0;

    // Locks the back surface for drawing; false when it can not be locked (lost surface).
    virtual bool lockBack(void*& pixels) = 0;
    virtual void unlockBack() = 0;
    // Full screen: swaps back and primary, showing the back surface.
    virtual NativeFlipResult flip() = 0;
    virtual void restorePrimary() = 0;
    virtual void clearPrimary() = 0;
    // Windowed: shows the back surface scaled to the window's client area, as large as fits
    // with its aspect kept, centred on black; whole multiples only when integerOnly is set.
    virtual void blitToWindow(NativeWindow* window) = 0;
    virtual void setScaling(bool integerOnly) = 0;
    // Windowed: rows [top, top + height) of the back surface hold the frame, which is then
    // shown as large as the window allows; the rows above and below show only as far as they
    // fit at the frame's scale. A height of 0 shows the whole back surface (the default).
    virtual void setFrameRows(int top, int height) = 0;
    // The rows of the back surface the window shows at its present size.
    virtual void getShownRows(int& top, int& height) = 0;
    virtual void releaseSurfaces() = 0;
};
