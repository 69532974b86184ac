/*
 * Manages the platform display for the whole process. The first create() starts it through load();
 * the static library pointer and flag let every instance share it, and the last destructor stops
 * it. create() also fills the mode list once, through enumDisplayCallBack and sortModes.
 * setCoopertiveLevel must come before setDisplayMode, which does nothing unless exclusive.
 * release() puts the desktop mode back when exclusive and marks the object as not created.
 */
#include "display/DirectDraw.h"

#include <utility>

#include "platform/NativeDisplay.h"
#include "platform/NativePlatform.h"
#include "support/DeviceException.h"
#include "support/Log.h"

using Helper::DeviceException;
using Helper::log;

NativeDisplay* DirectDraw::library = nullptr;
bool DirectDraw::loaded = false;
// Counts live objects, not created ones; unload() waits until this reaches zero.
int DirectDraw::instanceCount = 0;

DirectDraw::DirectDraw(NativePlatform& platform) : display(&platform.getDisplay())
{
    ++instanceCount;
    log("DirectDraw::DirectDraw()", "Construcing instance[%d]...", instanceCount);
}

DirectDraw::~DirectDraw()
{
    log("DirectDraw::~DirectDraw()", "Destructing instance[%d]...", instanceCount);
    // A failed open may leave the objects created (and the display mode changed): put the
    // desktop back before the library goes.
    release();
    --instanceCount;
    if (instanceCount == 0 && loaded)
        unload();
}

void DirectDraw::load()
{
    if (loaded)
        return;
    // On failure loaded stays false, so the next create() tries to start the display again.
    if (!display->start())
        throw DeviceException("Could not load ddraw.dll!");
    // Kept so that static unload() can stop the started display without an instance.
    library = display;
    loaded = true;
}

void DirectDraw::unload()
{
    if (!loaded)
        return;
    library->stop();
    library = nullptr;
    loaded = false;
}

void DirectDraw::create()
{
    if (!loaded) {
        log("DirectDraw::create()", "Loading ddraw.dll");
        load();
    }
    // A second create() only makes sure the library is loaded.
    if (created)
        return;
    // The started display is the object: nothing more to find, create or ask for.
    log("DirectDraw::create()", "Getting <DirectDrawCreate()> from ddraw.dll");
    log("DirectDraw::create()", "Creating a IDirectDraw1 interface");
    log("DirectDraw::create()", "Query for IDirectDraw7 interface");
    created = true;
    // The modes are enumerated only while the list is empty, so a create() after release() keeps
    // the first list. If every mode was skipped, the list is enumerated again on each create().
    if (modes.empty()) {
        for (const NativeDisplayMode& mode : display->listModes())
            if (!enumDisplayCallBack(mode, this))
                break;
        sortModes(modes);
    }
}

void DirectDraw::release()
{
    if (!created)
        return;
    // Only exclusive access changed the mode, so only then is the desktop mode restored; the
    // window is kept but exclusive is cleared.
    if (exclusive) {
        if (window)
            display->restoreMode(*window);
        setCoopertiveLevel(false, window);
    }
    created = false;
}

void DirectDraw::setCoopertiveLevel(bool newExclusive, NativeWindow* newWindow)
{
    // Recorded only: the mode set next takes the window over.
    log("DirectDraw::setCoopertiveLevel()", "Exclusive access = %d", newExclusive ? 1 : 0);
    window = newWindow;
    exclusive = newExclusive;
}

void DirectDraw::setDisplayMode(int width, int height, int bitsPerPixel)
{
    // Windowed and desktop-fullscreen devices are not exclusive, so the mode is left as it is.
    if (!exclusive)
        return;
    log("DirectDraw::setDisplayMode()", "width = %d, height =%d, bpp = %d", width, height, bitsPerPixel);
    // A null window also counts as an unsupported mode.
    if (!window || !display->setMode(*window, width, height, bitsPerPixel))
        throw DeviceException("Unsupported displaymode(%d,%d,%d)!", width, height, bitsPerPixel);
}

// All three values must match exactly; the first match in list order wins.
bool DirectDraw::findMode(int width, int height, int bitsPerPixel, DisplayMode& out) const
{
    for (const DisplayMode& mode : modes) {
        if (mode.width == width && mode.height == height && mode.bitsPerPixel == bitsPerPixel) {
            out = mode;
            return true;
        }
    }
    return false;
}

int DirectDraw::enumDisplayCallBack(const NativeDisplayMode& description, void* context)
{
    if (description.bitsPerPixel == 8)
        return 1;
    DisplayMode mode;
    mode.width = description.width;
    mode.height = description.height;
    mode.bitsPerPixel = description.bitsPerPixel;
    mode.format.bitsPerPixel = static_cast<uint8_t>(description.bitsPerPixel);
    mode.format.redMask = description.redMask;
    mode.format.greenMask = description.greenMask;
    mode.format.blueMask = description.blueMask;
    mode.format.format = classifyMode(description.bitsPerPixel, description.greenMask);
    // Only 32-bit modes get an alpha mask; other modes keep the mask DisplayMode starts with.
    if (mode.format.format == FORMAT_ARGB8888)
        mode.format.alphaMask = 0xFF000000;
    static_cast<DirectDraw*>(context)->modes.push_back(mode);
    log("DirectDraw::enumDisplayCallBack()", "%4d x %4d x %2d", mode.width, mode.height, mode.bitsPerPixel);
    return 1;
}

PixelFormatCode DirectDraw::classifyMode(int bitsPerPixel, uint32_t greenMask)
{
    if (bitsPerPixel == 32)
        return FORMAT_ARGB8888;
    if (bitsPerPixel >= 24)
        return FORMAT_RGB888;
    // A 5-6-5 green mask 0x7E0 survives the masking unchanged and gives RGB565; a 5-5-5 mask 0x3E0
    // does not match and gives RGB555. Depths from 24 to 31 give RGB888, and other depths are
    // unsupported.
    if (bitsPerPixel == 16)
        return (greenMask & ~0x1Fu) == 0x7E0 ? FORMAT_RGB565 : FORMAT_RGB555;
    return FORMAT_UNSUPPORTED;
}

void DirectDraw::sortModes(std::vector<DisplayMode>& list)
{
    if (list.empty())
        return;
    // The area is taken in 64 bits, so width times height cannot overflow int.
    auto area = [](const DisplayMode& mode) { return int64_t{mode.width} * mode.height; };
    size_t runStart = 0;
    int32_t runBits = list[0].bitsPerPixel;
    size_t i = runStart;
    // Each swap restarts the scan at the start of the current run. For example, with depths and
    // sizes [16:800x600, 16:640x480, 32:1024x768], the first pair is swapped and rescanned. The
    // depth change at index 2 then starts a new run. Modes of one depth split by another depth are
    // sorted as separate runs.
    while (i + 1 < list.size()) {
        if (list[i + 1].bitsPerPixel != runBits) {
            runStart = i + 1;
            runBits = list[i + 1].bitsPerPixel;
            i = i + 1;
        } else if (area(list[i]) > area(list[i + 1])) {
            std::swap(list[i], list[i + 1]);
            i = runStart;
        } else {
            i = i + 1;
        }
    }
}

int DirectDraw::getInstanceCount() { return instanceCount; }

bool DirectDraw::isLoaded() { return loaded; }
