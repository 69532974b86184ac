/*
 * Simulates a display in memory for tests: setMode picks a listed mode, createSurfaces builds two
 * byte buffers sized from the active mode, lock hands out the back buffer, and present copies it
 * (window) or swaps the pair (full screen) into `shown`. Every step can be made to fail through a
 * flag, and counters record how often each ran. The active mode is the one last set, else the
 * desktop's, and restoreMode returns to the desktop only for the window the mode was set on.
 */
#include "platform/fake/FakeDisplay.h"

#include <algorithm>

bool FakeDisplay::start()
{
    if (failStart)
        return false;
    started = true;
    ++starts;
    return true;
}

void FakeDisplay::stop() { started = false; }

std::vector<NativeDisplayMode> FakeDisplay::listModes()
{
    ++listings;
    return modes;
}

bool FakeDisplay::setMode(NativeWindow& window, int width, int height, int bitsPerPixel)
{
    if (failSetMode)
        return false;
    // Only an exact match of width, height and depth is accepted; an unlisted mode returns false
    // and leaves the current mode as it was.
    for (const NativeDisplayMode& mode : modes) {
        if (mode.width == width && mode.height == height && mode.bitsPerPixel == bitsPerPixel) {
            current = mode;
            modeSet = true;
            modeWindow = &window;
            return true;
        }
    }
    return false;
}

void FakeDisplay::restoreMode(NativeWindow& window)
{
    // A restore from any other window leaves the mode in place.
    if (&window == modeWindow)
        modeSet = false;
}

const NativeDisplayMode& FakeDisplay::activeMode() const { return modeSet ? current : desktop; }

bool FakeDisplay::getCurrentMode(NativeDisplayMode& out)
{
    out = activeMode();
    return true;
}

void FakeDisplay::makeBuffer(int index, int width, int height, int padding)
{
    // Pitch in bytes, e.g. 640 wide at 16 bits with padding 64 gives 640 * 2 + 64 = 1344.
    bytesPerPixel = activeMode().bitsPerPixel / 8;
    pitches[index] = width * bytesPerPixel + padding;
    // A marker, so that tests see which bytes were never written.
    buffers[index].assign(static_cast<size_t>(pitches[index]) * height, 0xCD);
}

NativeSurfaces FakeDisplay::createSurfaces(NativeWindow& window, const NativeSurfaceRequest& made)
{
    // The old buffers go first, so a failed creation leaves the back buffer empty and lock then
    // returns false.
    releaseSurfaces();
    request = made;
    surfaceWindow = &window;
    NativeSurfaces result;
    if (failOutput) {
        result.result = NativeSurfaces::NO_OUTPUT;
        return result;
    }
    // The shown surface has the screen's size; the frame, full screen, too.
    const NativeDisplayMode& mode = activeMode();
    makeBuffer(1, mode.width, mode.height, primaryPadding);
    backIndex = 0;
    surfacesExist = true;
    // Full screen the frame takes the mode's size and the requested size is ignored.
    const int width = made.fullscreen ? mode.width : made.width;
    const int height = made.fullscreen ? mode.height : made.height;
    // A real display refuses empty and giant surfaces alike.
    if (failFrame || width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        result.result = NativeSurfaces::NO_FRAME;
        return result;
    }
    makeBuffer(0, width, height, backPadding);
    surfaceWidth = width;
    surfaceHeight = height;
    result.result = NativeSurfaces::MADE;
    result.backPitch = pitches[0];
    result.shownPitch = pitches[1];
    return result;
}

bool FakeDisplay::lock(void*& pixels)
{
    if (failLock || buffers[backIndex].empty())
        return false;
    pixels = buffers[backIndex].data();
    locked = true;
    ++locks;
    return true;
}

void FakeDisplay::unlock() { locked = false; }

NativePresentResult FakeDisplay::present()
{
    if (!request.fullscreen) {
        // A lost window's surfaces show nothing.
        if (surfacesLost)
            return NATIVE_PRESENT_LOST;
        shown = buffers[backIndex];
        shownPitch = pitches[backIndex];
        ++blits;
        return NATIVE_PRESENT_OK;
    }
    if (surfacesLost)
        return NATIVE_PRESENT_LOST;
    // A back buffer still locked can not be flipped.
    if (failPresent || locked)
        return NATIVE_PRESENT_FAILED;
    // After the swap the old back buffer is the shown one and drawing moves to the other.
    backIndex = 1 - backIndex;
    shown = buffers[1 - backIndex];
    shownPitch = pitches[1 - backIndex];
    ++flips;
    return NATIVE_PRESENT_OK;
}

void FakeDisplay::recover()
{
    surfacesLost = false;
    // The front buffer is zeroed and copied to `shown`, so a recovered screen shows black until
    // the next present.
    std::vector<uint8_t>& primary = buffers[1 - backIndex];
    std::fill(primary.begin(), primary.end(), 0);
    shown = primary;
    shownPitch = pitches[1 - backIndex];
    ++recovers;
}

void FakeDisplay::releaseSurfaces()
{
    surfacesExist = false;
    surfaceWindow = nullptr;
    locked = false;
    buffers[0].clear();
    buffers[1].clear();
}

NativeDisplayMode FakeDisplay::mode565(int width, int height)
{
    return NativeDisplayMode{width, height, 16, 0xF800, 0x07E0, 0x001F};
}

NativeDisplayMode FakeDisplay::mode555(int width, int height)
{
    return NativeDisplayMode{width, height, 16, 0x7C00, 0x03E0, 0x001F};
}

NativeDisplayMode FakeDisplay::mode24(int width, int height)
{
    return NativeDisplayMode{width, height, 24, 0xFF0000, 0xFF00, 0xFF};
}

NativeDisplayMode FakeDisplay::mode32(int width, int height)
{
    return NativeDisplayMode{width, height, 32, 0xFF0000, 0xFF00, 0xFF};
}

NativeDisplayMode FakeDisplay::mode8(int width, int height) { return NativeDisplayMode{width, height, 8, 0, 0, 0}; }

void FakeDisplay::getShownRows(int& top, int& height)
{
    const int frameTop = request.frameTop;
    const int frameHeight = request.frameHeight;
    // Without a frame the whole surface counts as shown.
    if (frameHeight <= 0) {
        top = 0;
        height = surfaceHeight;
        return;
    }
    // As many rows as bandRows allows on each side, as far as the surface has them.
    const int band = std::max(0, std::min({bandRows, frameTop, surfaceHeight - frameTop - frameHeight}));
    top = frameTop - band;
    height = frameHeight + 2 * band;
}
