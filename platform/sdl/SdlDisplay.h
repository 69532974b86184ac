#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <SDL.h>

#include "platform/CrispPlacement.h"
#include "platform/NativeDisplay.h"

class CrispScaler;
class SdlPlatform;
class SdlWindow;

// The display over SDL2: modes of the first screen, full screen with a mode change or a
// normal window, and a streaming texture in the display's pixel format as the back surface,
// shown scaled to the window through a renderer. Where the renderer draws in software, a
// window's back surface is plain memory instead, scaled on the CPU straight into the window's
// own pixels; only the rows that changed are scaled and sent. QUILL_PRESENT=cpu or gpu
// chooses either way regardless.
class SdlDisplay : public NativeDisplay {
public:
    explicit SdlDisplay(SdlPlatform& platform);
    ~SdlDisplay() override;

    bool start() override;
    void stop() override;
    std::vector<NativeDisplayMode> listModes() override;
    bool getCurrentMode(NativeDisplayMode& out) override;
    bool setMode(NativeWindow& window, int width, int height, int bitsPerPixel) override;
    void restoreMode(NativeWindow& window) override;
    NativeSurfaces createSurfaces(NativeWindow& window, const NativeSurfaceRequest& request) override;
    bool lock(void*& pixels) override;
    void unlock() override;
    NativePresentResult present() override;
    void recover() override;
    void getShownRows(int& top, int& height) override;
    void releaseSurfaces() override;

    // The renderer lost its textures (device reset); the next show recreates them.
    void markSurfacesLost() { lost = true; }

    // Bit count and masks of an SDL pixel format as the display code reads them.
    static NativeDisplayMode describe(const SDL_DisplayMode& mode);
    // The texture format the display code's pixels are written in for a display mode.
    static Uint32 textureFormatFor(const NativeDisplayMode& mode);
    // Whether an OpenGL renderer string names one of Mesa's software rasterisers.
    static bool namesSoftwareRasteriser(const std::string& glRenderer);
    // SDL's render driver, and the OpenGL renderer behind it where there is one ("opengl /
    // llvmpipe (LLVM 15.0.6, 256 bits)"); "cpu" while windows are scaled on the CPU.
    std::string describeRenderer() const;
    bool scalesOnCpu() const { return onCpu; }

private:
    // forWindow: a window's primary, which may go to the CPU instead of the renderer.
    bool createRenderer(bool forWindow);
    bool createTexture(int width, int height);
    void destroySurfaces();
    // Full screen: the texture shown whole; windowed: scaled into the window.
    NativePresentResult flip();
    void blitToWindow();
    void clear();
    void show();
    void pace();
    bool softwareRenderer() const;
    CrispPlacement::Placement placement(int outputWidth, int outputHeight) const;
    void blitOnCpu();
    // Makes the scalers for the surface and placement when either changed or the window was
    // uncovered; true when everything is to be drawn again.
    bool prepareScalers(SDL_Surface* surface, const CrispPlacement::Placement& placed);
    // The rows first..last of the back surface that differ from what is on show, as [first,
    // last); an empty range when none does.
    std::pair<int, int> changedRows(int first, int last) const;

    SdlPlatform& platform;
    SdlWindow* owner = nullptr;
    SDL_Window* window = nullptr;
    bool fullscreen = false;
    bool modeSet = false;
    SDL_DisplayMode modeInUse{};
    SDL_Renderer* renderer = nullptr;
    // Set when vsync is asked for but the renderer can not wait for the refresh itself.
    bool paced = false;
    std::chrono::steady_clock::duration refreshPeriod{};
    std::chrono::steady_clock::time_point nextRefresh{};
    SDL_Texture* texture = nullptr;
    // The enlarged picture between the two steps of a smooth scale.
    SDL_Texture* stage = nullptr;
    bool integerOnly = false;
    int textureWidth = 0;
    int textureHeight = 0;
    int32_t pitch = 0;
    bool locked = false;
    bool lost = false;
    int frameTop = 0;
    int frameHeight = 0;
    std::string rendererName;

    // Scaling on the CPU: the back surface in memory, the scalers of the frame and of a band
    // for the window's present size, and the rows around the frame as they were last shown (to
    // send them only when an overlay there changed), by their row in the back surface.
    bool onCpu = false;
    std::vector<uint32_t> backPixels;
    std::unique_ptr<CrispScaler> frameScaler;
    std::unique_ptr<CrispScaler> bandScaler;
    SDL_Surface* scaledInto = nullptr;
    CrispPlacement::Placement scaledAs;
    std::vector<uint32_t> shownBefore;
    unsigned seenExposures = 0;
};
