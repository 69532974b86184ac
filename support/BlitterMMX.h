#pragma once

#include "support/Blitter.h"
#include "support/BlitterKernels.h"

namespace Helper {

// The blitter the program creates: the clear, keyed copy, add, blend, alpha-add and keyed
// routines run as vector code (AVX2 where the processor has it, SSE2 otherwise) with the same
// bytes as the portable ones; copy and full clear already run at memory speed through memmove
// and memset. The instruction set is chosen when the blitter is made (BlitterKernels::
// fromEnvironment: QUILL_PORTABLE_BLIT=1 or QUILL_BLIT=portable|sse2|avx2).
class BlitterMMX : public Blitter {
public:
    // Scale mode bilinear, alpha taken from the source pixels, constant alpha 255.
    BlitterMMX();
    // accelerated false runs the portable routines whatever the environment says.
    explicit BlitterMMX(bool accelerated);
    // Exactly this instruction set, where the processor has it; the portable routines otherwise.
    explicit BlitterMMX(BlitCode code);
    ~BlitterMMX() override = default;

    // True when the vector routines are in use.
    bool isAccelerated() const { return kernels != nullptr; }
    BlitCode getCode() const { return kernels ? kernels->code : BlitCode::PORTABLE; }
    // False when the environment asks for the portable routines or the processor offers no
    // vector routines.
    static bool accelerationAvailable();

    void clearColor(uint32_t* pixels, int width, int height, int pitch) override;
    void copyKeyed(const uint32_t* src, uint32_t* dst, uint32_t key, int width, int height, int srcPitch,
                   int dstPitch) override;
    void addPixels(const uint32_t* src, uint32_t* dst, int width, int height, int srcPitch, int dstPitch) override;
    void addKeyed(const uint32_t* src, uint32_t* dst, uint32_t key, int width, int height, int srcPitch,
                  int dstPitch) override;
    void blendSourceAlpha(const uint32_t* src, uint32_t* dst, int width, int height, int srcPitch,
                          int dstPitch) override;
    void blendSourceAlphaKeyed(const uint32_t* src, uint32_t* dst, uint32_t key, int width, int height, int srcPitch,
                               int dstPitch) override;
    void addSourceAlpha(const uint32_t* src, uint32_t* dst, int width, int height, int srcPitch, int dstPitch) override;
    void blendConstant(const uint32_t* src, uint32_t* dst, uint8_t constantAlpha, int width, int height, int srcPitch,
                       int dstPitch) override;
    void blendConstantKeyed(const uint32_t* src, uint32_t* dst, uint8_t constantAlpha, uint32_t key, int width,
                            int height, int srcPitch, int dstPitch) override;
    void addConstant(const uint32_t* src, uint32_t* dst, uint8_t constantAlpha, int width, int height, int srcPitch,
                     int dstPitch) override;

private:
    // nullptr: the portable routines.
    const BlitterKernels* kernels;
};

} // namespace Helper
