#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/effects/EffectTestSupport.h"

// The shared test bed with the few conveniences these effect tests use.
struct EffectRigB : EffectTestBed {
    // Stores a picture whose pixels come from colourAt(x, y), as TGA or PNG after the name.
    void addPicture(const std::string& name, int width, int height, const std::function<uint32_t(int, int)>& colourAt);
    uint32_t& frameAt(int x, int y) { return pixel(x, y); }
    std::vector<uint32_t> frameCopy() const;
};

uint32_t pixelOf(const Helper::Image& image, int x, int y);
// Number of pixels that differ between two frame copies.
int countChanged(const std::vector<uint32_t>& before, const std::vector<uint32_t>& after);
