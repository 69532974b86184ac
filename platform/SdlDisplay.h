#pragma once

#include <chrono>

#include <SDL.h>

#include "platform/NativeDisplay.h"

class SdlPlatform;
class SdlWindow;

// The display over SDL2: modes of the first screen, full screen with a mode change or a
// normal window, and a streaming texture in the display's pixel format as the back surface,
// shown scaled to the window through a renderer.
class SdlDisplay : public NativeDisplay {
public:
    explicit SdlDisplay(SdlPlatform& platform);
    ~SdlDisplay() override;

    bool loadLibrary() override;
    void unloadLibrary() override;
    bool findEntryPoint() override;
    bool createObject() override;
    bool queryInterface() override;
    void releaseObject() override;
    void enumerateModes(std::vector<NativeDisplayMode>& out) override;
    void setCooperativeLevel(NativeWindow* window, bool exclusive) override;
    bool setDisplayMode(int width, int height, int bitsPerPixel) override;
    void restoreDisplayMode() override;
    bool getDisplayMode(NativeDisplayMode& out) override;
    bool createFlippingPrimary() override;
    bool getAttachedBackBuffer() override;
    bool createWindowedPrimary() override;
    bool createBackSurface(int width, int height) override;
    void createClipper(NativeWindow* window) override;
    int32_t getBackPitch() override { return pitch; }
    int32_t getPrimaryPitch() override { return pitch; }
    bool lockBack(void*& pixels) override;
    void unlockBack() override;
    NativeFlipResult flip() override;
    void restorePrimary() override;
    void clearPrimary() override;
    void blitToWindow(NativeWindow* window) override;
    void setScaling(bool newIntegerOnly) override { integerOnly = newIntegerOnly; }
    void releaseSurfaces() override;

    // The renderer lost its textures (device reset); the next show recreates them.
    void markSurfacesLost() { lost = true; }

    // Bit count and masks of an SDL pixel format as the display code reads them.
    static NativeDisplayMode describe(const SDL_DisplayMode& mode);
    // The texture format the display code's pixels are written in for a display mode.
    static Uint32 textureFormatFor(const NativeDisplayMode& mode);

private:
    bool createRenderer();
    bool createTexture(int width, int height);
    void present();

    SdlPlatform& platform;
    SdlWindow* owner = nullptr;
    SDL_Window* window = nullptr;
    bool exclusive = false;
    bool modeSet = false;
    SDL_DisplayMode setMode{};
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
};
