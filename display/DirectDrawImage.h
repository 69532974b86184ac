#pragma once

#include <cstdint>

#include "support/Image.h"

class NativeDisplay;
class NativeWindow;

// The display surfaces behind the Image interface: pixels are those of the locked back
// surface, shown with a flip (full screen) or a scaled blit to the window.
class DirectDrawImage : public Helper::Image {
public:
    DirectDrawImage();
    ~DirectDrawImage() override;
    DirectDrawImage(const DirectDrawImage&) = delete;
    DirectDrawImage& operator=(const DirectDrawImage&) = delete;

    void initialize(NativeDisplay* directDraw7, NativeWindow* window);
    void setFullscreen(bool flag) { fullscreen = flag; }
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
    void createSurfaceFullscreen();
    void createSurfaceWindowed(int width, int height);

    NativeDisplay* directDraw7 = nullptr;
    NativeWindow* window = nullptr;
    bool initialized = false;
    bool fullscreen = false;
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
