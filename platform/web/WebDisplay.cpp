/*
 * Keeps the frame as one vector of 0xAARRGGBB words sized by the last surface request and hands it
 * out for drawing through lock(). On present() it places the frame in the current viewport with
 * CrispPlacement and passes it to WebPage. The placement of the last present is kept so that
 * toFrame maps pointer positions by what was last drawn. getShownRows works out a fresh placement
 * from the viewport at the time of the call.
 */
#include "platform/web/WebDisplay.h"

#include <algorithm>

#include "platform/web/WebPage.h"

bool WebDisplay::start() { return true; }

void WebDisplay::stop() { releaseSurfaces(); }

std::vector<NativeDisplayMode> WebDisplay::listModes()
{
    // The only mode is the viewport as it is now, so it changes whenever the window is resized.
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
    // A zero or negative size makes nothing and leaves the earlier frame and request in place. The
    // result keeps its default value.
    if (request.width <= 0 || request.height <= 0)
        return result;
    made = request;
    // The frame starts opaque black. The pitch is exactly width times 4 bytes, with no padding
    // between rows, which present() relies on when it passes made.width * 4.
    frame.assign(static_cast<size_t>(request.width) * static_cast<size_t>(request.height), 0xFF000000);
    result.result = NativeSurfaces::MADE;
    result.backPitch = request.width * 4;
    result.shownPitch = result.backPitch;
    return result;
}

bool WebDisplay::lock(void*& pixels)
{
    // The frame is empty before createSurfaces and after releaseSurfaces or stop, and lock fails
    // then.
    if (frame.empty())
        return false;
    pixels = frame.data();
    return true;
}

void WebDisplay::unlock() {}

CrispPlacement::Placement WebDisplay::place(int outputWidth, int outputHeight) const
{
    // Full screen shows the frame's rows with the bands that fit; a window (the launcher's, or
    // 512 x 384) fits whole, by whole multiples while it can, so its pixels stay square.
    const bool integerOnly = made.integerOnly || !made.fullscreen;
    return CrispPlacement::place(made.width, made.height, made.frameTop, made.frameHeight, outputWidth, outputHeight,
                                 integerOnly);
}

NativePresentResult WebDisplay::present()
{
    if (frame.empty())
        return NATIVE_PRESENT_FAILED;
    int outputWidth = 0, outputHeight = 0;
    WebPage::viewportSize(outputWidth, outputHeight);
    // A viewport of 0 across or down is treated as 1, so the placement always gets a positive
    // size.
    outputWidth = std::max(outputWidth, 1);
    outputHeight = std::max(outputHeight, 1);
    // Stored before the picture is handed over, so pointer events map through the placement that
    // was drawn.
    lastPlaced = place(outputWidth, outputHeight);
    WebPage::present(frame.data(), made.width * 4, lastPlaced, outputWidth, outputHeight);
    return NATIVE_PRESENT_OK;
}

void WebDisplay::recover() { std::fill(frame.begin(), frame.end(), 0xFF000000); }

void WebDisplay::getShownRows(int& top, int& height)
{
    int outputWidth = 0, outputHeight = 0;
    WebPage::viewportSize(outputWidth, outputHeight);
    // Worked out from the viewport now rather than from lastPlaced, so it holds even before the
    // first present.
    const CrispPlacement::Area shown = place(std::max(outputWidth, 1), std::max(outputHeight, 1)).shown();
    top = shown.y;
    height = shown.height;
}

void WebDisplay::releaseSurfaces() { frame = {}; }

void WebDisplay::toFrame(int canvasX, int canvasY, int& frameX, int& frameY) const
{
    lastPlaced.toPicture(canvasX, canvasY, frameX, frameY);
}
