#include "platform/web/WebDisplay.h"

#include <algorithm>

#include "platform/web/WebPage.h"

bool WebDisplay::start() { return true; }

void WebDisplay::stop() { releaseSurfaces(); }

std::vector<NativeDisplayMode> WebDisplay::listModes()
{
    NativeDisplayMode mode;
    getCurrentMode(mode);
    return {mode};
}

bool WebDisplay::getCurrentMode(NativeDisplayMode& out)
{
    WebPage::viewportSize(out.width, out.height);
    out.bitsPerPixel = 32;
    out.redMask = 0x00FF0000;
    out.greenMask = 0x0000FF00;
    out.blueMask = 0x000000FF;
    return true;
}

bool WebDisplay::setMode(NativeWindow& /*window*/, int /*width*/, int /*height*/, int /*bitsPerPixel*/)
{
    return false;
}

void WebDisplay::restoreMode(NativeWindow& /*window*/) {}

NativeSurfaces WebDisplay::createSurfaces(NativeWindow& /*window*/, const NativeSurfaceRequest& request)
{
    NativeSurfaces result;
    if (request.width <= 0 || request.height <= 0)
        return result;
    made = request;
    frame.assign(static_cast<size_t>(request.width) * static_cast<size_t>(request.height), 0xFF000000);
    result.result = NativeSurfaces::MADE;
    result.backPitch = request.width * 4;
    result.shownPitch = result.backPitch;
    return result;
}

bool WebDisplay::lock(void*& pixels)
{
    if (frame.empty())
        return false;
    pixels = frame.data();
    return true;
}

void WebDisplay::unlock() {}

void WebDisplay::place(int outputWidth, int outputHeight, CrispPlacement::Area& shown,
                       CrispPlacement::Area& target) const
{
    // Full screen shows the frame's rows with the bands that fit; a window (the launcher's, or
    // 512 x 384) fits whole, by whole multiples while it can, so its pixels stay square.
    const bool integerOnly = made.integerOnly || !made.fullscreen;
    shown = CrispPlacement::shownRows(made.width, made.height, made.frameTop, made.frameHeight, outputWidth,
                                      outputHeight, integerOnly);
    target = CrispPlacement::fit(shown.width, shown.height, outputWidth, outputHeight, integerOnly);
}

NativePresentResult WebDisplay::present()
{
    if (frame.empty())
        return NATIVE_PRESENT_FAILED;
    int outputWidth = 0, outputHeight = 0;
    WebPage::viewportSize(outputWidth, outputHeight);
    outputWidth = std::max(outputWidth, 1);
    outputHeight = std::max(outputHeight, 1);
    place(outputWidth, outputHeight, lastShown, lastTarget);
    WebPage::present(frame.data(), made.width, made.height, made.width * 4, lastShown, lastTarget, outputWidth,
                     outputHeight, CrispPlacement::prescale(lastShown.width, lastShown.height, lastTarget));
    return NATIVE_PRESENT_OK;
}

void WebDisplay::recover() { std::fill(frame.begin(), frame.end(), 0xFF000000); }

void WebDisplay::getShownRows(int& top, int& height)
{
    int outputWidth = 0, outputHeight = 0;
    WebPage::viewportSize(outputWidth, outputHeight);
    CrispPlacement::Area shown, target;
    place(std::max(outputWidth, 1), std::max(outputHeight, 1), shown, target);
    top = shown.y;
    height = shown.height;
}

void WebDisplay::releaseSurfaces() { frame = {}; }

void WebDisplay::toFrame(int canvasX, int canvasY, int& frameX, int& frameY) const
{
    if (lastTarget.width <= 0 || lastTarget.height <= 0) {
        frameX = frameY = -1;
        return;
    }
    const auto scaled = [](int at, int from, int span, int to, int toSpan) {
        const long long offset = static_cast<long long>(at - from) * toSpan;
        // Rounded down also left of the picture, so a point beside it never reads as its edge.
        return to + static_cast<int>(offset >= 0 ? offset / span : (offset - span + 1) / span);
    };
    frameX = scaled(canvasX, lastTarget.x, lastTarget.width, lastShown.x, lastShown.width);
    frameY = scaled(canvasY, lastTarget.y, lastTarget.height, lastShown.y, lastShown.height);
}
