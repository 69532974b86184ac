#include "display/DirectDrawImage.h"

#include "platform/NativeDisplay.h"
#include "support/DeviceException.h"
#include "support/Log.h"

using Helper::DeviceException;
using Helper::log;

DirectDrawImage::DirectDrawImage() { log("DirectDrawImage::DirectDrawImage()", "Constructing..."); }

DirectDrawImage::~DirectDrawImage()
{
    log("DirectDrawImage::~DirectDrawImage()", "Destructing...");
    if (created)
        release();
}

void DirectDrawImage::initialize(NativeDisplay* newDirectDraw7, NativeWindow* newWindow)
{
    if (initialized)
        return;
    log("DirectDrawImage::initialize()", "Initializing directdraw");
    directDraw7 = newDirectDraw7;
    window = newWindow;
    initialized = true;
}

void DirectDrawImage::resize(int newWidth, int newHeight)
{
    if (created)
        return;
    if (!directDraw7)
        throw DeviceException("DirectDrawImage::resize; Surfaces need an initialized display");
    if (fullscreen)
        createSurfaceFullscreen();
    else
        createSurfaceWindowed(newWidth, newHeight);
    pitch[0] = directDraw7->getBackPitch();
    width = newWidth;
    height = newHeight;
    rect = Helper::Rect{0, 0, newWidth, newHeight};
    pitch[1] = directDraw7->getPrimaryPitch();
    bufferIndex = 0;
    created = true;
    locked = false;
}

void DirectDrawImage::createSurfaceFullscreen()
{
    log("DirectDrawImage::createSurfaceFullscreen()", "Creating primary surface");
    if (!directDraw7->createFlippingPrimary())
        throw DeviceException("Could not create DirectDraw fullscreen primary surface!");
    log("DirectDrawImage::createSurfaceFullscreen()", "Getting attached surface");
    if (!directDraw7->getAttachedBackBuffer())
        throw DeviceException("Could not receive attached surface!");
}

void DirectDrawImage::createSurfaceWindowed(int newWidth, int newHeight)
{
    log("DirectDrawImage::createSurfaceWindowed()", "Creating primary surface");
    if (!directDraw7->createWindowedPrimary())
        throw DeviceException("Could not create DirectDraw windowed primary surface!");
    log("DirectDrawImage::createSurfaceWindowed()", "Setting up secondary surface");
    log("DirectDrawImage::createSurfaceWindowed()", "Creating secodary surface");
    if (!directDraw7->createBackSurface(newWidth, newHeight))
        throw DeviceException("Could not create DirectDraw secondary surface!");
    log("DirectDrawImage::createSurfaceWindowed()", "Creating clipper");
    directDraw7->createClipper(window);
}

void DirectDrawImage::release()
{
    if (!created)
        return;
    unlock();
    directDraw7->releaseSurfaces();
    created = false;
    initialized = false;
}

const uint32_t* DirectDrawImage::getPixels() const
{
    if (!created)
        return nullptr;
    if (!locked)
        lock();
    return static_cast<const uint32_t*>(lockedPixels);
}

uint32_t* DirectDrawImage::getPixels()
{
    if (!created)
        return nullptr;
    if (!locked)
        lock();
    return static_cast<uint32_t*>(lockedPixels);
}

void DirectDrawImage::lock() const
{
    void* pixels = nullptr;
    if (!directDraw7->lockBack(pixels))
        throw DeviceException("Could not lock Direct Draw Surface!");
    lockedPixels = pixels;
    locked = true;
}

void DirectDrawImage::unlock()
{
    if (!locked)
        return;
    directDraw7->unlockBack();
    locked = false;
}

void DirectDrawImage::flip()
{
    if (locked || !created)
        return;
    if (!fullscreen) {
        directDraw7->blitToWindow(window);
        return;
    }
    NativeFlipResult result = directDraw7->flip();
    if (result == NATIVE_FLIP_OK) {
        // The back buffer now designates the memory that was visible, with the primary's pitch.
        bufferIndex = 1 - bufferIndex;
        return;
    }
    if (result == NATIVE_FLIP_SURFACE_LOST) {
        log("DirectDrawImage::flip()", "Surface lost - restore primarysurface...");
        directDraw7->restorePrimary();
        log("DirectDrawImage::flip()", "Clearing primarysurface...");
        directDraw7->clearPrimary();
        log("DirectDrawImage::flip()", "Flip was not succefully completed, screen not updated...");
    }
    log("DirectDrawImage::flip()", "FLIP WAS NOT SUCCESSFULLY COMPLETED [%d]!!!!", static_cast<int>(result));
}
