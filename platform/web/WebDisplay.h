#pragma once

#include <cstdint>
#include <vector>

#include "platform/CrispPlacement.h"
#include "platform/NativeDisplay.h"

// The page's display: one mode, the window's inner size in device pixels at 32 bits, and the
// frame in memory, shown on the canvas by the browser (WebPage::present), fitted crisply to the
// window as the SDL backend fits it to its own, so the frame costs the same at any size.
class WebDisplay : public NativeDisplay {
public:
    bool start() override;
    void stop() override;
    std::vector<NativeDisplayMode> listModes() override;
    bool getCurrentMode(NativeDisplayMode& out) override;
    // A page can not change the monitor's mode: refused, and so nothing to restore.
    bool setMode(NativeWindow& window, int width, int height, int bitsPerPixel) override;
    void restoreMode(NativeWindow& window) override;
    NativeSurfaces createSurfaces(NativeWindow& window, const NativeSurfaceRequest& request) override;
    bool lock(void*& pixels) override;
    void unlock() override;
    NativePresentResult present() override;
    // A canvas is never taken away; the frame is cleared as after a loss.
    void recover() override;
    void getShownRows(int& top, int& height) override;
    void releaseSurfaces() override;

    // A point of the canvas in device pixels, in the frame's own pixels through the last
    // placement (outside the frame's range when it lies beside the picture).
    void toFrame(int canvasX, int canvasY, int& frameX, int& frameY) const;

private:
    // The frame, its bands and where they go in an output of the given size.
    CrispPlacement::Placement place(int outputWidth, int outputHeight) const;

    NativeSurfaceRequest made;
    std::vector<uint32_t> frame;
    CrispPlacement::Placement lastPlaced;
};
