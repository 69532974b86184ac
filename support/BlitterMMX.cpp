#include "support/BlitterMMX.h"

namespace Helper {

BlitterMMX::BlitterMMX() : BlitterMMX(BlitterKernels::fromEnvironment()) {}

// The settings start as Blitter's: bilinear scaling, alpha from the source, constant 255.
BlitterMMX::BlitterMMX(bool accelerate)
    : BlitterMMX(accelerate ? BlitterKernels::fromEnvironment() : BlitCode::PORTABLE)
{}

BlitterMMX::BlitterMMX(BlitCode code) : kernels(BlitterKernels::forCode(code)) {}

bool BlitterMMX::accelerationAvailable() { return BlitterKernels::fromEnvironment() != BlitCode::PORTABLE; }

// The keyed routines only ever receive the key 0 (the table in Blitter::draw); another key
// goes to the portable routine, which compares against any key.

void BlitterMMX::clearColor(uint32_t* pixels, int width, int height, int pitch)
{
    if (kernels)
        kernels->clearColor(pixels, width, height, pitch);
    else
        Blitter::clearColor(pixels, width, height, pitch);
}

void BlitterMMX::copyKeyed(const uint32_t* src, uint32_t* dst, uint32_t key, int width, int height, int srcPitch,
                           int dstPitch)
{
    if (kernels && key == 0)
        kernels->copyKeyed(src, dst, width, height, srcPitch, dstPitch);
    else
        Blitter::copyKeyed(src, dst, key, width, height, srcPitch, dstPitch);
}

void BlitterMMX::addPixels(const uint32_t* src, uint32_t* dst, int width, int height, int srcPitch, int dstPitch)
{
    if (kernels)
        kernels->addPixels(src, dst, width, height, srcPitch, dstPitch);
    else
        Blitter::addPixels(src, dst, width, height, srcPitch, dstPitch);
}

void BlitterMMX::addKeyed(const uint32_t* src, uint32_t* dst, uint32_t key, int width, int height, int srcPitch,
                          int dstPitch)
{
    if (kernels && key == 0)
        kernels->addKeyed(src, dst, width, height, srcPitch, dstPitch);
    else
        Blitter::addKeyed(src, dst, key, width, height, srcPitch, dstPitch);
}

void BlitterMMX::blendSourceAlpha(const uint32_t* src, uint32_t* dst, int width, int height, int srcPitch, int dstPitch)
{
    if (kernels)
        kernels->blendSourceAlpha(src, dst, width, height, srcPitch, dstPitch);
    else
        Blitter::blendSourceAlpha(src, dst, width, height, srcPitch, dstPitch);
}

void BlitterMMX::blendSourceAlphaKeyed(const uint32_t* src, uint32_t* dst, uint32_t key, int width, int height,
                                       int srcPitch, int dstPitch)
{
    if (kernels && key == 0)
        kernels->blendSourceAlphaKeyed(src, dst, width, height, srcPitch, dstPitch);
    else
        Blitter::blendSourceAlphaKeyed(src, dst, key, width, height, srcPitch, dstPitch);
}

void BlitterMMX::addSourceAlpha(const uint32_t* src, uint32_t* dst, int width, int height, int srcPitch, int dstPitch)
{
    if (kernels)
        kernels->addSourceAlpha(src, dst, width, height, srcPitch, dstPitch);
    else
        Blitter::addSourceAlpha(src, dst, width, height, srcPitch, dstPitch);
}

void BlitterMMX::blendConstant(const uint32_t* src, uint32_t* dst, uint8_t constantAlpha, int width, int height,
                               int srcPitch, int dstPitch)
{
    if (kernels)
        kernels->blendConstant(src, dst, constantAlpha, width, height, srcPitch, dstPitch);
    else
        Blitter::blendConstant(src, dst, constantAlpha, width, height, srcPitch, dstPitch);
}

void BlitterMMX::blendConstantKeyed(const uint32_t* src, uint32_t* dst, uint8_t constantAlpha, uint32_t key, int width,
                                    int height, int srcPitch, int dstPitch)
{
    if (kernels && key == 0)
        kernels->blendConstantKeyed(src, dst, constantAlpha, width, height, srcPitch, dstPitch);
    else
        Blitter::blendConstantKeyed(src, dst, constantAlpha, key, width, height, srcPitch, dstPitch);
}

void BlitterMMX::addConstant(const uint32_t* src, uint32_t* dst, uint8_t constantAlpha, int width, int height,
                             int srcPitch, int dstPitch)
{
    if (kernels)
        kernels->addConstant(src, dst, constantAlpha, width, height, srcPitch, dstPitch);
    else
        Blitter::addConstant(src, dst, constantAlpha, width, height, srcPitch, dstPitch);
}

} // namespace Helper
