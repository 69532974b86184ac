#pragma once

#include <cstdlib>
#include <memory>

#include "support/Image.h"

namespace Helper {

// Image over a heap block it owns: width x height pixels plus 32 spare bytes, pitch width x 4.
class Image32 : public Image {
public:
    Image32();
    Image32(int width, int height);
    ~Image32() override;
    Image32(const Image32&) = delete;
    Image32& operator=(const Image32&) = delete;

    void resize(int width, int height) override;
    void release() override;
    const uint32_t* getPixels() const override { return pixels; }
    uint32_t* getPixels() override { return pixels; }
    const Rect* getRect() const override { return &rect; }
    int getWidth() const override { return width; }
    int getHeight() const override { return height; }
    int getPitch() const override { return getWidth() * 4; }

private:
    struct FreeBlock {
        void operator()(void* memory) const { std::free(memory); }
    };

    uint32_t* pixels = nullptr;
    // malloc'd: a failed allocation is reported as this class's own error, not as bad_alloc.
    std::unique_ptr<void, FreeBlock> block;
    int32_t width = 0;
    int32_t height = 0;
    Rect rect;
};

} // namespace Helper
