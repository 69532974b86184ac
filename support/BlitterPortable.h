#pragma once

#include <cstdint>
#include <type_traits>

#include "support/BlitterKernels.h"

namespace Helper {

// The row routines in plain C++, exact to the byte: the reference every vector set is tested
// against, the table QUILL_PORTABLE_BLIT=1 chooses, and the entries a vector set has nothing
// faster for. They trust their blocks: the callers have clipped.
class BlitterPortable {
public:
    static const BlitterKernels& kernels();

    // The row pitch bytes after row.
    template <typename T>
    static T* rowAfter(T* row, int64_t pitch)
    {
        using Byte = std::conditional_t<std::is_const_v<T>, const uint8_t, uint8_t>;
        return reinterpret_cast<T*>(reinterpret_cast<Byte*>(row) + pitch);
    }

    static void clearColor(uint32_t* pixels, int width, int height, int pitch);
    static void clearAll(uint32_t* pixels, int width, int height, int pitch);
    static void copyPixels(const uint32_t* src, uint32_t* dst, int width, int height, int srcPitch, int dstPitch);
    static void copyKeyed(const uint32_t* src, uint32_t* dst, uint32_t key, int width, int height, int srcPitch,
                          int dstPitch);
    static void addPixels(const uint32_t* src, uint32_t* dst, int width, int height, int srcPitch, int dstPitch);
    static void addKeyed(const uint32_t* src, uint32_t* dst, uint32_t key, int width, int height, int srcPitch,
                         int dstPitch);
    static void blendSourceAlpha(const uint32_t* src, uint32_t* dst, int width, int height, int srcPitch, int dstPitch);
    static void blendSourceAlphaKeyed(const uint32_t* src, uint32_t* dst, uint32_t key, int width, int height,
                                      int srcPitch, int dstPitch);
    static void addSourceAlpha(const uint32_t* src, uint32_t* dst, int width, int height, int srcPitch, int dstPitch);
    static void blendConstant(const uint32_t* src, uint32_t* dst, uint8_t constant, int width, int height, int srcPitch,
                              int dstPitch);
    static void blendConstantKeyed(const uint32_t* src, uint32_t* dst, uint8_t constant, uint32_t key, int width,
                                   int height, int srcPitch, int dstPitch);
    static void addConstant(const uint32_t* src, uint32_t* dst, uint8_t constant, int width, int height, int srcPitch,
                            int dstPitch);
    static void fade(const uint32_t* src, uint32_t* dst, int width, int height, int srcPitch, int dstPitch,
                     const uint16_t p[4], const uint16_t colourTerm[4]);
};

} // namespace Helper
