#include "platform/sdl/SdlDisplay.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <tuple>

#include "platform/sdl/SdlError.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/sdl/SdlScaling.h"
#include "platform/sdl/SdlWindow.h"
#include "support/CrispScaler.h"

namespace {

constexpr unsigned GL_RENDERER_NAME = 0x1F01; // GL_RENDERER

std::string lowerCase(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The OpenGL renderer string of the context a renderer has just made current, or "".
std::string openGlRenderer()
{
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(GL_RENDERER_NAME) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}

bool samePlace(const CrispPlacement::Placement& a, const CrispPlacement::Placement& b)
{
    return a.width == b.width && a.frameTop == b.frameTop && a.frameHeight == b.frameHeight && a.frame.x == b.frame.x &&
           a.frame.y == b.frame.y && a.frame.width == b.frame.width && a.frame.height == b.frame.height &&
           a.bandRows == b.bandRows && a.bandHeight == b.bandHeight;
}

} // namespace

SdlDisplay::SdlDisplay(SdlPlatform& sdlPlatform) : platform(sdlPlatform) {}

SdlDisplay::~SdlDisplay() = default;

bool SdlDisplay::start()
{
    // Window pixels go to X directly: through an OpenGL texture they would cost more exactly
    // where scaling runs on the CPU. The environment may still ask otherwise.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        if (SDL_GetNumVideoDisplays() > 0)
            return true;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return sdlFailed("SDL_GetNumVideoDisplays");
    }
    // The display code's own message names no reason; this says what SDL found missing.
    return sdlFailed("SDL_InitSubSystem(video)");
}

void SdlDisplay::stop() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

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

std::vector<NativeDisplayMode> SdlDisplay::listModes()
{
    std::vector<NativeDisplayMode> out;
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
    return out;
}

bool SdlDisplay::setMode(NativeWindow& nativeWindow, int width, int height, int bitsPerPixel)
{
    auto* sdlWindow = dynamic_cast<SdlWindow*>(&nativeWindow);
    SDL_Window* sdl = sdlWindow ? sdlWindow->getSdlWindow() : nullptr;
    if (!sdl)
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
            SDL_SetWindowPosition(sdl, bounds.x, bounds.y);
        if (SDL_SetWindowDisplayMode(sdl, &mode) != 0)
            return sdlFailed("SDL_SetWindowDisplayMode");
        if (SDL_SetWindowFullscreen(sdl, SDL_WINDOW_FULLSCREEN) != 0)
            return sdlFailed("SDL_SetWindowFullscreen");
        modeInUse = mode;
        modeSet = true;
        return true;
    }
    return false;
}

void SdlDisplay::restoreMode(NativeWindow& nativeWindow)
{
    auto* sdlWindow = dynamic_cast<SdlWindow*>(&nativeWindow);
    SDL_Window* sdl = sdlWindow ? sdlWindow->getSdlWindow() : nullptr;
    if (sdl && (SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN))
        SDL_SetWindowFullscreen(sdl, 0);
    modeSet = false;
}

bool SdlDisplay::getCurrentMode(NativeDisplayMode& out)
{
    if (modeSet) {
        out = describe(modeInUse);
        return true;
    }
    SDL_DisplayMode mode;
    int index = window ? SDL_GetWindowDisplayIndex(window) : 0;
    if (SDL_GetCurrentDisplayMode(index < 0 ? 0 : index, &mode) != 0)
        return sdlFailed("SDL_GetCurrentDisplayMode");
    out = describe(mode);
    return true;
}

bool SdlDisplay::namesSoftwareRasteriser(const std::string& glRenderer)
{
    const std::string name = lowerCase(glRenderer);
    constexpr std::array<const char*, 4> software = {"llvmpipe", "softpipe", "swrast", "software rasterizer"};
    return std::ranges::any_of(software, [&](const char* word) { return name.find(word) != std::string::npos; });
}

bool SdlDisplay::softwareRenderer() const
{
    SDL_RendererInfo info;
    if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0)
        return false;
    return (info.flags & SDL_RENDERER_SOFTWARE) || std::strcmp(info.name, "software") == 0 ||
           namesSoftwareRasteriser(rendererName);
}

std::string SdlDisplay::describeRenderer() const
{
    SDL_RendererInfo info;
    std::string name = onCpu ? "cpu" : renderer && SDL_GetRendererInfo(renderer, &info) == 0 ? info.name : "none";
    if (!rendererName.empty())
        name += " / " + rendererName;
    return name;
}

bool SdlDisplay::createRenderer(bool forWindow)
{
    destroySurfaces();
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
    SDL_RendererInfo info;
    rendererName.clear();
    if (SDL_GetRendererInfo(renderer, &info) == 0 && std::strncmp(info.name, "opengl", 6) == 0)
        rendererName = openGlRenderer();

    // A renderer drawing in software scales a frame several times slower than the CPU does it
    // into the window's own pixels. Only 32-bit windows: the frame's words are the window's.
    const char* asked = std::getenv("QUILL_PRESENT");
    const bool cpuAsked = asked && std::strcmp(asked, "cpu") == 0;
    const bool gpuAsked = asked && std::strcmp(asked, "gpu") == 0;
    const Uint32 windowFormat = SDL_GetWindowPixelFormat(window);
    NativeDisplayMode desktop;
    if (forWindow && !gpuAsked && (cpuAsked || softwareRenderer()) && getCurrentMode(desktop) &&
        desktop.bitsPerPixel == 32 &&
        (windowFormat == SDL_PIXELFORMAT_RGB888 || windowFormat == SDL_PIXELFORMAT_ARGB8888)) {
        // The window's pixels and a renderer can not both draw into one window.
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
        onCpu = true;
    }

    // Renderers without a vsync of their own wait for the refresh here, so that a present
    // loop never spins a core. The software renderer reports vsync but does not wait.
    paced = platform.getVsync() &&
            (onCpu || (SDL_GetRendererInfo(renderer, &info) == 0 &&
                       (!(info.flags & SDL_RENDERER_PRESENTVSYNC) || (info.flags & SDL_RENDERER_SOFTWARE))));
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
    if (onCpu && width > 0 && height > 0) {
        backPixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0u);
        textureWidth = width;
        textureHeight = height;
        pitch = width * 4;
        return true;
    }
    if (!renderer || width <= 0 || height <= 0)
        return false;
    NativeDisplayMode mode;
    if (!getCurrentMode(mode))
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

NativeSurfaces SdlDisplay::createSurfaces(NativeWindow& nativeWindow, const NativeSurfaceRequest& request)
{
    owner = dynamic_cast<SdlWindow*>(&nativeWindow);
    window = owner ? owner->getSdlWindow() : nullptr;
    fullscreen = request.fullscreen;
    integerOnly = request.integerOnly;
    frameTop = request.frameTop;
    frameHeight = request.frameHeight;
    NativeSurfaces made;
    // A window's frame may go to the CPU instead of the renderer.
    if (!createRenderer(!fullscreen)) {
        made.result = NativeSurfaces::NO_OUTPUT;
        return made;
    }
    // Full screen the frame is the mode's size (or the window's, where no mode was set).
    int width = request.width;
    int height = request.height;
    if (fullscreen) {
        width = modeInUse.w;
        height = modeInUse.h;
        if (!modeSet && window)
            SDL_GetWindowSize(window, &width, &height);
    }
    if (!createTexture(width, height)) {
        made.result = NativeSurfaces::NO_FRAME;
        return made;
    }
    made.result = NativeSurfaces::MADE;
    made.backPitch = pitch;
    made.shownPitch = pitch;
    return made;
}

bool SdlDisplay::lock(void*& pixels)
{
    if (onCpu) {
        pixels = backPixels.empty() ? nullptr : backPixels.data();
        return pixels != nullptr;
    }
    int texturePitch = 0;
    if (!texture)
        return false;
    if (SDL_LockTexture(texture, nullptr, &pixels, &texturePitch) != 0)
        return sdlFailed("SDL_LockTexture");
    locked = true;
    return true;
}

void SdlDisplay::unlock()
{
    if (texture && locked)
        SDL_UnlockTexture(texture);
    locked = false;
}

NativePresentResult SdlDisplay::present()
{
    if (fullscreen)
        return flip();
    blitToWindow();
    return NATIVE_PRESENT_OK;
}

void SdlDisplay::show()
{
    SDL_RenderPresent(renderer);
    pace();
}

void SdlDisplay::pace()
{
    if (!paced)
        return;
    auto now = std::chrono::steady_clock::now();
    // A late frame starts a new schedule instead of rushing the following ones.
    if (now > nextRefresh + refreshPeriod)
        nextRefresh = now;
    std::this_thread::sleep_until(nextRefresh);
    nextRefresh += refreshPeriod;
}

NativePresentResult SdlDisplay::flip()
{
    if (lost)
        return NATIVE_PRESENT_LOST;
    if (!renderer || !texture || locked)
        return NATIVE_PRESENT_FAILED;
    if (SDL_RenderCopy(renderer, texture, nullptr, nullptr) != 0) {
        sdlFailed("SDL_RenderCopy");
        return NATIVE_PRESENT_FAILED;
    }
    show();
    return NATIVE_PRESENT_OK;
}

void SdlDisplay::recover()
{
    int width = textureWidth;
    int height = textureHeight;
    if (createRenderer(onCpu))
        createTexture(width, height);
    clear();
}

void SdlDisplay::clear()
{
    if (onCpu) {
        SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
        if (surface) {
            SDL_FillRect(surface, nullptr, 0);
            SDL_UpdateWindowSurface(window);
        }
        scaledInto = nullptr;
        pace();
        return;
    }
    if (!renderer)
        return;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    show();
}

CrispPlacement::Placement SdlDisplay::placement(int outputWidth, int outputHeight) const
{
    return CrispPlacement::place(textureWidth, textureHeight, frameTop, frameHeight, outputWidth, outputHeight,
                                 integerOnly);
}

void SdlDisplay::getShownRows(int& top, int& height)
{
    int outputWidth = 0;
    int outputHeight = 0;
    if (window)
        SDL_GetWindowSizeInPixels(window, &outputWidth, &outputHeight);
    const CrispPlacement::Area shown = placement(outputWidth, outputHeight).shown();
    top = shown.y;
    height = shown.height;
}

void SdlDisplay::blitToWindow()
{
    if (onCpu) {
        blitOnCpu();
        return;
    }
    // A window has no flip to report the loss through: make the surfaces again and go on.
    if (lost) {
        int width = textureWidth;
        int height = textureHeight;
        if (createRenderer(true))
            createTexture(width, height);
    }
    if (!renderer || !texture || locked)
        return;
    int outputWidth = 0;
    int outputHeight = 0;
    if (SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight) != 0 ||
        !SdlScaling::draw(renderer, texture, placement(outputWidth, outputHeight), stage)) {
        sdlFailed("SDL_RenderCopy");
        return;
    }
    show();
}

std::pair<int, int> SdlDisplay::changedRows(int first, int last) const
{
    const size_t rowWords = static_cast<size_t>(textureWidth);
    int changedFirst = last;
    int changedLast = first;
    for (int y = first; y < last; ++y) {
        const size_t at = static_cast<size_t>(y) * rowWords;
        if (std::memcmp(backPixels.data() + at, shownBefore.data() + at, rowWords * 4) != 0) {
            changedFirst = std::min(changedFirst, y);
            changedLast = y + 1;
        }
    }
    return {changedFirst, changedLast};
}

bool SdlDisplay::prepareScalers(SDL_Surface* surface, const CrispPlacement::Placement& placed)
{
    const unsigned exposures = owner ? owner->getExposures() : 0;
    // A new window surface (first show, resize), another placement, or an uncovered window:
    // everything again.
    if (frameScaler && surface == scaledInto && samePlace(placed, scaledAs) && exposures == seenExposures)
        return false;
    // Each piece at the size it is placed at: the frame's edges on whole pixels.
    const CrispPlacement::Area& frame = placed.frame;
    frameScaler = std::make_unique<CrispScaler>(placed.width, placed.frameHeight, frame.width, frame.height, false);
    bandScaler.reset();
    if (placed.bandRows > 0 && placed.bandHeight > 0)
        bandScaler =
            std::make_unique<CrispScaler>(placed.width, placed.bandRows, frame.width, placed.bandHeight, false);
    scaledInto = surface;
    scaledAs = placed;
    seenExposures = exposures;
    shownBefore.clear();
    return true;
}

void SdlDisplay::blitOnCpu()
{
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!surface || backPixels.empty()) {
        sdlFailed("SDL_GetWindowSurface");
        return;
    }
    const CrispPlacement::Placement placed = placement(surface->w, surface->h);
    const CrispPlacement::Area& frame = placed.frame;
    if (frame.width <= 0 || frame.height <= 0)
        return;
    const bool banded = placed.bandRows > 0 && placed.bandHeight > 0;
    const bool whole = prepareScalers(surface, placed);
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
        sdlFailed("SDL_LockSurface");
        return;
    }
    const ptrdiff_t sourcePitch = static_cast<ptrdiff_t>(textureWidth) * 4;

    // Back-surface rows [first, last) of the piece whose rows start at `top`, scaled again into
    // its output rectangle. At most the two bands and the frame: no allocation per frame.
    std::array<SDL_Rect, 3> sent{};
    int sentCount = 0;
    auto send = [&](CrispScaler& scaler, int top, const CrispPlacement::Area& into, int first, int last) {
        int outTop = 0;
        int outBottom = 0;
        scaler.rowsReading(first - top, last - top, outTop, outBottom);
        if (outTop >= outBottom)
            return;
        const uint32_t* source = backPixels.data() + static_cast<ptrdiff_t>(top) * textureWidth;
        uint32_t* target = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                                       static_cast<ptrdiff_t>(into.y) * surface->pitch) +
                           into.x;
        scaler.scaleRows(source, sourcePitch, target, surface->pitch, outTop, outBottom);
        sent[static_cast<size_t>(sentCount++)] = SDL_Rect{into.x, into.y + outTop, into.width, outBottom - outTop};
    };
    const int frameFirst = placed.frameTop;
    const int frameLast = placed.frameTop + placed.frameHeight;
    const int aboveFirst = frameFirst - placed.bandRows;
    const int belowLast = frameLast + placed.bandRows;
    if (whole)
        SDL_FillRect(surface, nullptr, 0);
    if (banded) {
        // Each band apart: its changed rows from the first to the last.
        for (const auto& [first, last, into] :
             {std::tuple{aboveFirst, frameFirst, placed.above()}, std::tuple{frameLast, belowLast, placed.below()}}) {
            const auto [changedFirst, changedLast] = whole ? std::pair{first, last} : changedRows(first, last);
            if (changedFirst < changedLast)
                send(*bandScaler, first, into, changedFirst, changedLast);
        }
    }
    send(*frameScaler, frameFirst, frame, frameFirst, frameLast);
    // What the bands show now; the frame's rows are never compared.
    const size_t rowWords = static_cast<size_t>(textureWidth);
    shownBefore.resize(static_cast<size_t>(textureHeight) * rowWords);
    for (int y = aboveFirst; y < belowLast; ++y)
        if (y < frameFirst || y >= frameLast)
            std::memcpy(shownBefore.data() + static_cast<size_t>(y) * rowWords,
                        backPixels.data() + static_cast<size_t>(y) * rowWords, rowWords * 4);
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    const int result =
        whole ? SDL_UpdateWindowSurface(window) : SDL_UpdateWindowSurfaceRects(window, sent.data(), sentCount);
    if (result != 0)
        sdlFailed("SDL_UpdateWindowSurface");
    pace();
}

void SdlDisplay::releaseSurfaces()
{
    destroySurfaces();
    // The window may go next.
    owner = nullptr;
    window = nullptr;
}

void SdlDisplay::destroySurfaces()
{
    onCpu = false;
    backPixels.clear();
    frameScaler.reset();
    bandScaler.reset();
    scaledInto = nullptr;
    shownBefore.clear();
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
