#pragma once

#include "support/Blitter.h"

namespace Helper {

// The blitter the program creates: the colour clear, add, blend and alpha-add routines run as
// vector code (SSE2 on x86-64) with the same bytes as the portable ones; copy and full clear
// already run at memory speed through memmove and memset. Setting the environment variable
// QUILL_PORTABLE_BLIT=1 forces the portable routines.
class BlitterMMX : public Blitter {
public:
    // Scale mode bilinear, alpha taken from the source pixels, constant alpha 255.
    BlitterMMX();
    // accelerated false runs the portable routines whatever the environment says.
    explicit BlitterMMX(bool accelerated);
    ~BlitterMMX() override = default;

    // True when the vector routines are in use.
    bool isAccelerated() const { return accelerated; }
    // False when QUILL_PORTABLE_BLIT=1 or the processor offers no vector routines.
    static bool accelerationAvailable();

    void clearColor(uint32_t* pixels, int width, int height, int pitch) override;
    void addPixels(const uint32_t* src, uint32_t* dst, int width, int height, int srcPitch,
                   int dstPitch) override;
    void blendSourceAlpha(const uint32_t* src, uint32_t* dst, int width, int height, int srcPitch,
                          int dstPitch) override;
    void addSourceAlpha(const uint32_t* src, uint32_t* dst, int width, int height, int srcPitch,
                        int dstPitch) override;
    void blendConstant(const uint32_t* src, uint32_t* dst, uint8_t alpha, int width, int height, int srcPitch,
                       int dstPitch) override;
    void addConstant(const uint32_t* src, uint32_t* dst, uint8_t alpha, int width, int height, int srcPitch,
                     int dstPitch) override;

private:
    bool accelerated;
};

} // namespace Helper
