#pragma once

#include <vector>

#include "platform/NativeDisplay.h"

// A display in memory. Tests set its modes and the desktop's mode, make any step fail, lose
// the surfaces, and read back every frame that was shown.
class FakeDisplay : public NativeDisplay {
public:
    bool start() override;
    void stop() override;
    std::vector<NativeDisplayMode> listModes() override;
    bool getCurrentMode(NativeDisplayMode& out) override;
    bool setMode(NativeWindow& window, int width, int height, int bitsPerPixel) override;
    void restoreMode(NativeWindow& window) override;
    NativeSurfaces createSurfaces(NativeWindow& window, const NativeSurfaceRequest& made) override;
    bool lock(void*& pixels) override;
    void unlock() override;
    NativePresentResult present() override;
    void recover() override;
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
    bool failStart = false;
    bool failSetMode = false;
    // The output of the surfaces (the window's or screen's) and the frame drawn into.
    bool failOutput = false;
    bool failFrame = false;
    bool failLock = false;
    bool failPresent = false;
    // The surfaces are lost: the next full-screen present reports it, recover() brings them back.
    bool surfacesLost = false;

    // What happened.
    bool started = false;
    int starts = 0;
    int listings = 0;
    // The window the mode was set on, and the one the surfaces show in.
    NativeWindow* modeWindow = nullptr;
    bool modeSet = false;
    NativeDisplayMode current;
    bool surfacesExist = false;
    NativeWindow* surfaceWindow = nullptr;
    NativeSurfaceRequest request;
    bool locked = false;
    int locks = 0;
    int flips = 0;
    int blits = 0;
    int recovers = 0;
    // How many rows above and below the frame the window shows.
    int bandRows = 1 << 20;

    // The two buffers of the surfaces: index backIndex is the one drawn into. A flip swaps
    // them; a window is copied from the back surface at each present.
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
