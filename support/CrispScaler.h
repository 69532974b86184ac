#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "support/Image.h"
#include "support/Rect.h"

// Scales a picture to the largest size that fits a target frame with its aspect kept, centred
// on black, and keeps it crisp: as if it were first enlarged by a whole factor with nearest
// pixels (at least up to the fitted size) and then brought down to that size linearly, so
// between two source pixels there is at most one blended pixel, every source pixel shows at
// least once unblended, and nothing blends at all when the fitted size is a whole multiple.
// Output pixels are opaque.
class CrispScaler {
public:
    // keepAspect false: the picture is brought to the target's own size, each direction at its
    // own scale (a part of a larger picture placed by the caller), equally crisp.
    CrispScaler(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight, bool keepAspect = true);

    // Where the picture lands in the target.
    const Helper::Rect& getPicture() const { return picture; }
    // The whole-number enlargement before the linear step.
    int getFactor() const { return factor; }

    // source must be sourceWidth x sourceHeight, target targetWidth x targetHeight.
    void scale(const Helper::Image& source, Helper::Image& target);

    // Target rows [top, bottom) alone (clipped to the target), the black around the picture
    // included; the other rows are left as they are. Rows are pitch bytes apart: source has
    // sourceHeight rows of sourceWidth pixels, target targetHeight rows of targetWidth.
    void scaleRows(const uint32_t* source, ptrdiff_t sourcePitch, uint32_t* target, ptrdiff_t targetPitch, int top,
                   int bottom);
    // The target rows [top, bottom) that read any of the source rows [first, last): what
    // changes when only those source rows did. Empty (top == bottom) when none.
    void rowsReading(int first, int last, int& top, int& bottom) const;

private:
    // One output column (or row): the two source pixels it lies between and the weight of the
    // second in 256ths; 0 means a plain copy of the first.
    struct Tap {
        int first;
        int second;
        uint32_t weight;
    };
    static std::vector<Tap> taps(int sourceSize, int factor, int outputSize);

    int sourceWidth;
    int sourceHeight;
    int targetWidth;
    int targetHeight;
    int factor = 1;
    Helper::Rect picture;
    std::vector<Tap> columns;
    std::vector<Tap> rows;
    // The source rows scaled across: sourceHeight rows of picture.width pixels.
    std::vector<uint32_t> across;
};
