#pragma once

#include <cstdint>

#include "support/Image.h"

class NativeDisplay;
class NativeWindow;

// The display surfaces behind the Image interface, here the platform display's surfaces for
// the window: pixels are those of the locked frame, shown with a flip (full screen) or scaled
// into the window.
class DirectDrawImage : public Helper::Image {
public:
    DirectDrawImage();
    ~DirectDrawImage() override;
    DirectDrawImage(const DirectDrawImage&) = delete;
    DirectDrawImage& operator=(const DirectDrawImage&) = delete;

    void initialize(NativeDisplay* directDraw7, NativeWindow* window);
    void setFullscreen(bool flag) { fullscreen = flag; }
    // How a windowed frame is scaled, and the rows of it that fill the window (height 0: all).
    void setScaling(bool integerOnly, int frameTop, int frameHeight);
    // Creates the surfaces; does nothing while they exist.
    void resize(int width, int height) override;
    void release() override;
    // Both lock the back surface if it is not locked.
    const uint32_t* getPixels() const override;
    uint32_t* getPixels() override;
    const Helper::Rect* getRect() const override { return &rect; }
    int getWidth() const override { return width; }
    int getHeight() const override { return height; }
    int getPitch() const override { return pitch[bufferIndex]; }

    void lock() const;
    void unlock();
    void flip();

    bool isCreated() const { return created; }
    bool isLocked() const { return locked; }
    bool isInitialized() const { return initialized; }

private:
    void createSurfaces(int width, int height);

    NativeDisplay* directDraw7 = nullptr;
    NativeWindow* window = nullptr;
    bool initialized = false;
    bool fullscreen = false;
    bool integerOnly = false;
    int frameTop = 0;
    int frameHeight = 0;
    bool created = false;
    // Locking happens on first pixel access, reads included.
    mutable bool locked = false;
    mutable void* lockedPixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t pitch[2] = {0, 0};
    int bufferIndex = 0;
    Helper::Rect rect;
};
