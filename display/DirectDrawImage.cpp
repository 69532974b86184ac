/*
 * Wraps the platform display's pair of surfaces as an Image: initialize stores the display and
 * window, resize creates the surfaces once, pixel access locks the back surface on demand, and
 * flip shows it. Drawing must follow initialize, resize, getPixels, unlock and then flip, because
 * flip does nothing while the surface is locked or before the surfaces exist. In full screen, a
 * successful flip swaps which of the two stored pitches getPitch reports, because the back surface
 * is then the memory that was shown. release unlocks, frees the surfaces and clears both created
 * and initialized.
 */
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
    // Only existing surfaces are released, and release unlocks them first.
    if (created)
        release();
}

void DirectDrawImage::initialize(NativeDisplay* newDirectDraw7, NativeWindow* newWindow)
{
    // A second call keeps the first display and window; release clears the flag, so a later call
    // can replace them.
    if (initialized)
        return;
    log("DirectDrawImage::initialize()", "Initializing directdraw");
    directDraw7 = newDirectDraw7;
    window = newWindow;
    initialized = true;
}

void DirectDrawImage::setScaling(bool newIntegerOnly, int newFrameTop, int newFrameHeight)
{
    integerOnly = newIntegerOnly;
    frameTop = newFrameTop;
    frameHeight = newFrameHeight;
}

void DirectDrawImage::resize(int newWidth, int newHeight)
{
    // While surfaces exist, a new size is ignored; release first to change it.
    if (created)
        return;
    if (!directDraw7 || !window)
        throw DeviceException("DirectDrawImage::resize; Surfaces need an initialized display");
    // The size fields change only after createSurfaces returns, so a throw leaves the image
    // uncreated with its old size.
    createSurfaces(newWidth, newHeight);
    width = newWidth;
    height = newHeight;
    rect = Helper::Rect{0, 0, newWidth, newHeight};
    // Index 0 makes getPitch report the back surface's pitch.
    bufferIndex = 0;
    created = true;
    locked = false;
}

void DirectDrawImage::createSurfaces(int newWidth, int newHeight)
{
    const char* context =
        fullscreen ? "DirectDrawImage::createSurfaceFullscreen()" : "DirectDrawImage::createSurfaceWindowed()";
    log(context, "Creating primary surface");
    const NativeSurfaces surfaces = directDraw7->createSurfaces(
        *window, NativeSurfaceRequest{newWidth, newHeight, fullscreen, integerOnly, frameTop, frameHeight});
    // NO_OUTPUT means not even the primary surface was made; NO_FRAME, checked after the log
    // lines, means the second one is missing.
    if (surfaces.result == NativeSurfaces::NO_OUTPUT)
        throw DeviceException(fullscreen ? "Could not create DirectDraw fullscreen primary surface!"
                                         : "Could not create DirectDraw windowed primary surface!");
    // Both surfaces come in one step; the back one is reported as the second.
    if (fullscreen) {
        log(context, "Getting attached surface");
    } else {
        log(context, "Setting up secondary surface");
        log(context, "Creating secodary surface");
    }
    if (surfaces.result == NativeSurfaces::NO_FRAME)
        throw DeviceException(fullscreen ? "Could not receive attached surface!"
                                         : "Could not create DirectDraw secondary surface!");
    pitch[0] = surfaces.backPitch;
    pitch[1] = surfaces.shownPitch;
}

void DirectDrawImage::release()
{
    if (!created)
        return;
    // Unlocking first means the locked flag never outlives the surfaces.
    unlock();
    directDraw7->releaseSurfaces();
    created = false;
    initialized = false;
}

const uint32_t* DirectDrawImage::getPixels() const
{
    if (!created)
        return nullptr;
    // Once locked, the same pointer is returned without locking again, until unlock.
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
    // On failure, locked and lockedPixels keep their earlier values.
    if (!directDraw7->lock(pixels))
        throw DeviceException("Could not lock Direct Draw Surface!");
    lockedPixels = pixels;
    locked = true;
}

void DirectDrawImage::unlock()
{
    if (!locked)
        return;
    directDraw7->unlock();
    locked = false;
}

void DirectDrawImage::flip()
{
    if (locked || !created)
        return;
    const NativePresentResult result = directDraw7->present();
    // A window is shown by a blit whose outcome is not looked at.
    if (!fullscreen)
        return;
    // Each success toggles the index, so after two successful flips it is 0 again.
    if (result == NATIVE_PRESENT_OK) {
        // The back buffer now designates the memory that was visible, with the primary's pitch.
        bufferIndex = 1 - bufferIndex;
        return;
    }
    // A lost surface is recovered, but this frame is not shown; both failure paths end in the
    // final log line.
    if (result == NATIVE_PRESENT_LOST) {
        log("DirectDrawImage::flip()", "Surface lost - restore primarysurface...");
        log("DirectDrawImage::flip()", "Clearing primarysurface...");
        directDraw7->recover();
        log("DirectDrawImage::flip()", "Flip was not succefully completed, screen not updated...");
    }
    log("DirectDrawImage::flip()", "FLIP WAS NOT SUCCESSFULLY COMPLETED [%d]!!!!", static_cast<int>(result));
}
