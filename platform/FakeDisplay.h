#pragma once

#include <vector>

#include "platform/NativeDisplay.h"

// A display in memory. Tests set its modes and the desktop's mode, make any step fail, lose
// the surfaces, and read back every frame that was shown.
class FakeDisplay : public NativeDisplay {
public:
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
    int32_t getBackPitch() override;
    int32_t getPrimaryPitch() override;
    bool lockBack(void*& pixels) override;
    void unlockBack() override;
    NativeFlipResult flip() override;
    void restorePrimary() override;
    void clearPrimary() override;
    void blitToWindow(NativeWindow* window) override;
    void setScaling(bool newIntegerOnly) override { integerOnly = newIntegerOnly; }
    void setFrameRows(int top, int height) override;
    void getShownRows(int& top, int& height) override;
    void releaseSurfaces() override;

    // Modes 16-bit 5-6-5, 16-bit 5-5-5, 24 and 32-bit with their usual masks.
    static NativeDisplayMode mode565(int width, int height);
    static NativeDisplayMode mode555(int width, int height);
    static NativeDisplayMode mode24(int width, int height);
    static NativeDisplayMode mode32(int width, int height);
    static NativeDisplayMode mode8(int width, int height);

    // What the display offers, what the desktop is in, and the padding each surface row gets.
    std::vector<NativeDisplayMode> modes;
    NativeDisplayMode desktop = mode32(1024, 768);
    int backPadding = 64;
    int primaryPadding = 128;

    // Failures to inject.
    bool failLoad = false;
    bool failEntryPoint = false;
    bool failCreate = false;
    bool failQuery = false;
    bool failSetMode = false;
    bool failPrimary = false;
    bool failAttach = false;
    bool failBack = false;
    bool failLock = false;
    bool failFlip = false;
    // The primary is lost: the next flip reports it, restorePrimary brings it back.
    bool primaryLost = false;

    // What happened.
    bool loaded = false;
    int loads = 0;
    int enumerations = 0;
    bool objectExists = false;
    int objectsCreated = 0;
    bool exclusive = false;
    NativeWindow* cooperativeWindow = nullptr;
    bool modeSet = false;
    NativeDisplayMode current;
    bool surfacesExist = false;
    bool clipperWindowMatches = false;
    bool locked = false;
    int locks = 0;
    int flips = 0;
    int blits = 0;
    int restores = 0;
    int clears = 0;
    NativeWindow* blitWindow = nullptr;
    bool integerOnly = false;
    // The frame's rows when set, and how many rows above and below it the window shows.
    int frameTop = 0;
    int frameHeight = 0;
    int bandRows = 1 << 20;

    // The two buffers of the surfaces: index backIndex is the back surface. A flip swaps them;
    // the windowed primary is the window, copied from the back surface at each blit.
    std::vector<uint8_t> buffers[2];
    int32_t pitches[2] = {0, 0};
    int backIndex = 0;
    int surfaceWidth = 0;
    int surfaceHeight = 0;
    int bytesPerPixel = 0;
    // The last frame that reached the screen, and its pitch.
    std::vector<uint8_t> shown;
    int32_t shownPitch = 0;

private:
    const NativeDisplayMode& activeMode() const;
    void makeBuffer(int index, int width, int height, int padding);
};
