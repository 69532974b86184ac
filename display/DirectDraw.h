#pragma once

#include <vector>

#include "display/DisplayMode.h"

class NativeDisplay;
struct NativeDisplayMode;
class NativePlatform;
class NativeWindow;

// The display object, here the platform's display: starts it for the process, sets the
// cooperative level and display mode, and keeps the sorted list of display modes.
class DirectDraw {
public:
    explicit DirectDraw(NativePlatform& platform);
    ~DirectDraw();
    DirectDraw(const DirectDraw&) = delete;
    DirectDraw& operator=(const DirectDraw&) = delete;

    void load();
    static void unload();
    void create();
    void release();
    void setCoopertiveLevel(bool exclusive, NativeWindow* window);
    void setDisplayMode(int width, int height, int bitsPerPixel);
    bool findMode(int width, int height, int bitsPerPixel, DisplayMode& out) const;

    // The interface the surfaces and the current-mode query go through; null until created.
    NativeDisplay* getInterface() const { return created ? display : nullptr; }
    const std::vector<DisplayMode>& getModes() const { return modes; }
    bool isCreated() const { return created; }
    bool isExclusive() const { return exclusive; }

    // Records one enumerated mode into the DirectDraw object given as context; 8-bit modes are
    // skipped. Returns 1 so that enumeration goes on.
    static int enumDisplayCallBack(const NativeDisplayMode& description, void* context);
    // Format code of a mode from its bit count and green mask.
    static PixelFormatCode classifyMode(int bitsPerPixel, uint32_t greenMask);
    // Within each run of equal depth: ascending area, equal areas in enumeration order.
    static void sortModes(std::vector<DisplayMode>& list);

    static int getInstanceCount();
    static bool isLoaded();

private:
    NativeDisplay* display;
    bool created = false;
    bool exclusive = false;
    NativeWindow* window = nullptr;
    std::vector<DisplayMode> modes;

    static NativeDisplay* library;
    static bool loaded;
    static int instanceCount;
};
