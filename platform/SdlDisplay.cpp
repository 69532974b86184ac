#include "platform/SdlDisplay.h"

#include <cstdio>
#include <cstring>
#include <thread>

#include "platform/SdlError.h"
#include "platform/SdlPlatform.h"
#include "platform/SdlScaling.h"
#include "platform/SdlWindow.h"

SdlDisplay::SdlDisplay(SdlPlatform& sdlPlatform) : platform(sdlPlatform) {}

SdlDisplay::~SdlDisplay() = default;

bool SdlDisplay::loadLibrary()
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
        return true;
    // The display code's own message names no reason; this says what SDL found missing.
    return sdlFailed("SDL_InitSubSystem(video)");
}

void SdlDisplay::unloadLibrary() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

bool SdlDisplay::findEntryPoint() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

bool SdlDisplay::createObject() { return SDL_GetNumVideoDisplays() > 0; }

bool SdlDisplay::queryInterface()
{
    // SDL offers every call through the one interface it already has.
    return true;
}

void SdlDisplay::releaseObject()
{
    owner = nullptr;
    window = nullptr;
    exclusive = false;
}

NativeDisplayMode SdlDisplay::describe(const SDL_DisplayMode& mode)
{
    NativeDisplayMode result;
    result.width = mode.w;
    result.height = mode.h;
    int bits = 0;
    Uint32 alpha = 0;
    Uint32 red = 0;
    Uint32 green = 0;
    Uint32 blue = 0;
    SDL_PixelFormatEnumToMasks(mode.format, &bits, &red, &green, &blue, &alpha);
    // Bits of storage, as the display reports them: 5-5-5 is a 16-bit mode, X-8-8-8 32-bit.
    int bytes = SDL_BYTESPERPIXEL(mode.format);
    result.bitsPerPixel = bytes >= 2 ? bytes * 8 : SDL_BITSPERPIXEL(mode.format);
    result.redMask = red;
    result.greenMask = green;
    result.blueMask = blue;
    return result;
}

Uint32 SdlDisplay::textureFormatFor(const NativeDisplayMode& mode)
{
    // The display code writes 0xAARRGGBB words, B, G, R byte triples or 16-bit words whose
    // layout it chooses from the green mask; the texture takes exactly that layout and SDL
    // carries it to the screen. 32-bit words go in as XRGB: the alpha byte is never shown, and
    // a texture in the screen's own format lets SDL's software renderer copy and scale without
    // converting every pixel.
    switch (mode.bitsPerPixel) {
    case 32: return SDL_PIXELFORMAT_RGB888;
    case 24: return SDL_PIXELFORMAT_BGR24;
    case 16: return (mode.greenMask & ~0x1Fu) == 0x3E0 ? SDL_PIXELFORMAT_RGB555 : SDL_PIXELFORMAT_RGB565;
    default: return SDL_PIXELFORMAT_UNKNOWN;
    }
}

void SdlDisplay::enumerateModes(std::vector<NativeDisplayMode>& out)
{
    out.clear();
    const int index = platform.screenIndex();
    int count = SDL_GetNumDisplayModes(index);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(index, i, &mode) != 0)
            continue;
        NativeDisplayMode described = describe(mode);
        // SDL lists each refresh rate apart; a size and depth is one mode here.
        bool seen = false;
        for (const NativeDisplayMode& other : out)
            seen = seen || (other.width == described.width && other.height == described.height &&
                            other.bitsPerPixel == described.bitsPerPixel);
        if (!seen)
            out.push_back(described);
    }
}

void SdlDisplay::setCooperativeLevel(NativeWindow* nativeWindow, bool newExclusive)
{
    auto* sdlWindow = dynamic_cast<SdlWindow*>(nativeWindow);
    owner = sdlWindow;
    window = sdlWindow ? sdlWindow->getSdlWindow() : nullptr;
    if (window && !newExclusive && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN))
        SDL_SetWindowFullscreen(window, 0);
    exclusive = newExclusive;
}

bool SdlDisplay::setDisplayMode(int width, int height, int bitsPerPixel)
{
    if (!window)
        return false;
    const int index = platform.screenIndex();
    int count = SDL_GetNumDisplayModes(index);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(index, i, &mode) != 0)
            continue;
        NativeDisplayMode described = describe(mode);
        if (described.width != width || described.height != height || described.bitsPerPixel != bitsPerPixel)
            continue;
        // Without a window manager a full-screen window stays where it was put (the position
        // rule's 64, 64): it goes to the monitor's corner itself.
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(index, &bounds) == 0)
            SDL_SetWindowPosition(window, bounds.x, bounds.y);
        if (SDL_SetWindowDisplayMode(window, &mode) != 0)
            return sdlFailed("SDL_SetWindowDisplayMode");
        if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) != 0)
            return sdlFailed("SDL_SetWindowFullscreen");
        setMode = mode;
        modeSet = true;
        return true;
    }
    return false;
}

void SdlDisplay::restoreDisplayMode()
{
    if (window)
        SDL_SetWindowFullscreen(window, 0);
    modeSet = false;
}

bool SdlDisplay::getDisplayMode(NativeDisplayMode& out)
{
    if (modeSet) {
        out = describe(setMode);
        return true;
    }
    SDL_DisplayMode mode;
    int index = window ? SDL_GetWindowDisplayIndex(window) : 0;
    if (SDL_GetCurrentDisplayMode(index < 0 ? 0 : index, &mode) != 0)
        return sdlFailed("SDL_GetCurrentDisplayMode");
    out = describe(mode);
    return true;
}

bool SdlDisplay::createRenderer()
{
    releaseSurfaces();
    if (!window)
        return false;
    Uint32 flags = platform.getVsync() ? SDL_RENDERER_PRESENTVSYNC : 0;
    renderer = SDL_CreateRenderer(window, -1, flags);
    lost = false;
    if (!renderer)
        return sdlFailed("SDL_CreateRenderer");
    // An OpenGL renderer recreates a window made without OpenGL, at its creation position.
    if (owner)
        owner->restorePlacement();
    // Renderers without a vsync of their own wait for the refresh here, so that a present
    // loop never spins a core. The software renderer reports vsync but does not wait.
    SDL_RendererInfo info;
    paced = platform.getVsync() && SDL_GetRendererInfo(renderer, &info) == 0 &&
            (!(info.flags & SDL_RENDERER_PRESENTVSYNC) || (info.flags & SDL_RENDERER_SOFTWARE));
    SDL_DisplayMode mode;
    int rate = 60;
    if (SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0)
        rate = mode.refresh_rate;
    refreshPeriod = std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::seconds(1)) / rate;
    nextRefresh = std::chrono::steady_clock::now();
    return true;
}

bool SdlDisplay::createTexture(int width, int height)
{
    if (!renderer || width <= 0 || height <= 0)
        return false;
    NativeDisplayMode mode;
    if (!getDisplayMode(mode))
        return false;
    Uint32 format = textureFormatFor(mode);
    if (format == SDL_PIXELFORMAT_UNKNOWN)
        return false;
    texture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!texture)
        return sdlFailed("SDL_CreateTexture");
    // The alpha byte is the frame's own; it is shown as it is, never blended.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    textureWidth = width;
    textureHeight = height;
    void* pixels = nullptr;
    int texturePitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &texturePitch) != 0)
        return sdlFailed("SDL_LockTexture");
    std::memset(pixels, 0, static_cast<size_t>(texturePitch) * height);
    SDL_UnlockTexture(texture);
    pitch = texturePitch;
    return true;
}

bool SdlDisplay::createFlippingPrimary() { return createRenderer(); }

bool SdlDisplay::getAttachedBackBuffer()
{
    int width = setMode.w;
    int height = setMode.h;
    if (!modeSet && window)
        SDL_GetWindowSize(window, &width, &height);
    return createTexture(width, height);
}

bool SdlDisplay::createWindowedPrimary() { return createRenderer(); }

bool SdlDisplay::createBackSurface(int width, int height) { return createTexture(width, height); }

void SdlDisplay::createClipper(NativeWindow*)
{
    // The renderer draws inside its own window only; nothing to set up.
}

bool SdlDisplay::lockBack(void*& pixels)
{
    int texturePitch = 0;
    if (!texture)
        return false;
    if (SDL_LockTexture(texture, nullptr, &pixels, &texturePitch) != 0)
        return sdlFailed("SDL_LockTexture");
    locked = true;
    return true;
}

void SdlDisplay::unlockBack()
{
    if (texture && locked)
        SDL_UnlockTexture(texture);
    locked = false;
}

void SdlDisplay::present()
{
    SDL_RenderPresent(renderer);
    if (!paced)
        return;
    auto now = std::chrono::steady_clock::now();
    // A late frame starts a new schedule instead of rushing the following ones.
    if (now > nextRefresh + refreshPeriod)
        nextRefresh = now;
    std::this_thread::sleep_until(nextRefresh);
    nextRefresh += refreshPeriod;
}

NativeFlipResult SdlDisplay::flip()
{
    if (lost)
        return NATIVE_FLIP_SURFACE_LOST;
    if (!renderer || !texture || locked)
        return NATIVE_FLIP_FAILED;
    if (SDL_RenderCopy(renderer, texture, nullptr, nullptr) != 0) {
        sdlFailed("SDL_RenderCopy");
        return NATIVE_FLIP_FAILED;
    }
    present();
    return NATIVE_FLIP_OK;
}

void SdlDisplay::restorePrimary()
{
    int width = textureWidth;
    int height = textureHeight;
    if (createRenderer())
        createTexture(width, height);
}

void SdlDisplay::clearPrimary()
{
    if (!renderer)
        return;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    present();
}

void SdlDisplay::blitToWindow(NativeWindow*)
{
    // A window has no flip to report the loss through: make the surfaces again and go on.
    if (lost)
        restorePrimary();
    if (!renderer || !texture || locked)
        return;
    if (!SdlScaling::draw(renderer, texture, textureWidth, textureHeight, integerOnly, stage)) {
        sdlFailed("SDL_RenderCopy");
        return;
    }
    present();
}

void SdlDisplay::releaseSurfaces()
{
    if (stage)
        SDL_DestroyTexture(stage);
    stage = nullptr;
    if (texture) {
        if (locked)
            SDL_UnlockTexture(texture);
        SDL_DestroyTexture(texture);
    }
    texture = nullptr;
    locked = false;
    if (renderer)
        SDL_DestroyRenderer(renderer);
    renderer = nullptr;
    pitch = 0;
}
