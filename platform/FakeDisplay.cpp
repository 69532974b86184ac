/*
 * Stands in for the native display's steps in memory: each step fails when its fail flag is set
 * and otherwise records the call in public counters and flags. The active mode is the one
 * setDisplayMode matched, else desktop. Two byte buffers serve as back surface and primary, chosen
 * by backIndex; flip swaps them, blitToWindow copies, and both leave the frame that reached the
 * screen in shown.
 */
#include "platform/FakeDisplay.h"

#include <algorithm>

bool FakeDisplay::loadLibrary()
{
    // A failed load leaves loaded and loads as they were.
    if (failLoad)
        return false;
    loaded = true;
    ++loads;
    return true;
}

void FakeDisplay::unloadLibrary() { loaded = false; }

bool FakeDisplay::findEntryPoint() { return !failEntryPoint; }

bool FakeDisplay::createObject()
{
    if (failCreate)
        return false;
    objectExists = true;
    ++objectsCreated;
    return true;
}

bool FakeDisplay::queryInterface() { return !failQuery; }

void FakeDisplay::releaseObject() { objectExists = false; }

void FakeDisplay::enumerateModes(std::vector<NativeDisplayMode>& out)
{
    ++enumerations;
    out = modes;
}

void FakeDisplay::setCooperativeLevel(NativeWindow* window, bool newExclusive)
{
    cooperativeWindow = window;
    exclusive = newExclusive;
}

bool FakeDisplay::setDisplayMode(int width, int height, int bitsPerPixel)
{
    // Only an exact match of size and depth among modes is taken; the masks are not compared, and
    // a miss keeps whatever mode was set before.
    if (failSetMode)
        return false;
    for (const NativeDisplayMode& mode : modes) {
        if (mode.width == width && mode.height == height && mode.bitsPerPixel == bitsPerPixel) {
            current = mode;
            modeSet = true;
            return true;
        }
    }
    return false;
}

void FakeDisplay::restoreDisplayMode() { modeSet = false; }

const NativeDisplayMode& FakeDisplay::activeMode() const { return modeSet ? current : desktop; }

bool FakeDisplay::getDisplayMode(NativeDisplayMode& out)
{
    out = activeMode();
    return true;
}

void FakeDisplay::makeBuffer(int index, int width, int height, int padding)
{
    // The depth comes from the active mode even for a windowed back surface. Example: mode32 at
    // 640 wide with backPadding 64 gives a pitch of 640 * 4 + 64 = 2624.
    bytesPerPixel = activeMode().bitsPerPixel / 8;
    pitches[index] = width * bytesPerPixel + padding;
    // A marker, so that tests see which bytes were never written.
    buffers[index].assign(static_cast<size_t>(pitches[index]) * height, 0xCD);
}

bool FakeDisplay::createFlippingPrimary()
{
    if (failPrimary)
        return false;
    const NativeDisplayMode& mode = activeMode();
    makeBuffer(1, mode.width, mode.height, primaryPadding);
    // The back surface is buffer 0 until the first flip.
    backIndex = 0;
    surfacesExist = true;
    return true;
}

bool FakeDisplay::getAttachedBackBuffer()
{
    if (failAttach)
        return false;
    const NativeDisplayMode& mode = activeMode();
    makeBuffer(0, mode.width, mode.height, backPadding);
    surfaceWidth = mode.width;
    surfaceHeight = mode.height;
    return true;
}

bool FakeDisplay::createWindowedPrimary()
{
    if (failPrimary)
        return false;
    const NativeDisplayMode& mode = activeMode();
    makeBuffer(1, mode.width, mode.height, primaryPadding);
    backIndex = 0;
    surfacesExist = true;
    return true;
}

bool FakeDisplay::createBackSurface(int width, int height)
{
    // A real display refuses empty and giant surfaces alike.
    if (failBack || width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return false;
    makeBuffer(0, width, height, backPadding);
    surfaceWidth = width;
    surfaceHeight = height;
    return true;
}

// Records only whether the clipper's window is the one given to setCooperativeLevel.
void FakeDisplay::createClipper(NativeWindow* window) { clipperWindowMatches = window == cooperativeWindow; }

// Both pitches follow backIndex, so after a flip they trade places.
int32_t FakeDisplay::getBackPitch() { return pitches[backIndex]; }

int32_t FakeDisplay::getPrimaryPitch() { return pitches[1 - backIndex]; }

bool FakeDisplay::lockBack(void*& pixels)
{
    // Fails after releaseSurfaces or before any back buffer was made, since the buffer is then
    // empty.
    if (failLock || buffers[backIndex].empty())
        return false;
    pixels = buffers[backIndex].data();
    locked = true;
    ++locks;
    return true;
}

void FakeDisplay::unlockBack() { locked = false; }

NativeFlipResult FakeDisplay::flip()
{
    // A lost primary is reported before a failure or a held lock.
    if (primaryLost)
        return NATIVE_FLIP_SURFACE_LOST;
    if (failFlip || locked)
        return NATIVE_FLIP_FAILED;
    // The old back buffer becomes the primary and is copied to shown. Example: backIndex 0 becomes
    // 1, and shown takes buffers[0].
    backIndex = 1 - backIndex;
    shown = buffers[1 - backIndex];
    shownPitch = pitches[1 - backIndex];
    ++flips;
    return NATIVE_FLIP_OK;
}

void FakeDisplay::restorePrimary()
{
    primaryLost = false;
    ++restores;
}

void FakeDisplay::clearPrimary()
{
    std::vector<uint8_t>& primary = buffers[1 - backIndex];
    std::fill(primary.begin(), primary.end(), 0);
    shown = primary;
    shownPitch = pitches[1 - backIndex];
    ++clears;
}

void FakeDisplay::blitToWindow(NativeWindow* window)
{
    blitWindow = window;
    // The window is recorded even while the primary is lost, but nothing new reaches shown.
    if (primaryLost)
        return;
    shown = buffers[backIndex];
    shownPitch = pitches[backIndex];
    ++blits;
}

void FakeDisplay::releaseSurfaces()
{
    surfacesExist = false;
    locked = false;
    // Pitches and backIndex are kept; only the bytes go.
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

void FakeDisplay::setFrameRows(int top, int height)
{
    frameTop = top;
    frameHeight = height;
}

void FakeDisplay::getShownRows(int& top, int& height)
{
    // Without a frame the whole back surface is shown.
    if (frameHeight <= 0) {
        top = 0;
        height = surfaceHeight;
        return;
    }
    // As many rows as bandRows allows on each side, as far as the surface has them.
    const int band = std::max(0, std::min({bandRows, frameTop, surfaceHeight - frameTop - frameHeight}));
    // Example: a surface of 240 rows with a frame at row 30, 200 rows tall, has 10 rows below it,
    // so the band is 10, top 20 and height 220.
    top = frameTop - band;
    height = frameHeight + 2 * band;
}
