#include "platform/CrispPlacement.h"

#include <algorithm>
#include <cstdint>

CrispPlacement::Area CrispPlacement::fit(int width, int height, int outputWidth, int outputHeight, bool integerOnly)
{
    Area result{0, 0, outputWidth, outputHeight};
    if (width <= 0 || height <= 0 || outputWidth <= 0 || outputHeight <= 0)
        return result;
    const int multiple = std::min(outputWidth / width, outputHeight / height);
    if (integerOnly && multiple >= 1) {
        result.width = width * multiple;
        result.height = height * multiple;
    } else if (int64_t{outputWidth} * height <= int64_t{outputHeight} * width) {
        result.width = outputWidth;
        result.height = static_cast<int>(int64_t{outputWidth} * height / width);
    } else {
        result.width = static_cast<int>(int64_t{outputHeight} * width / height);
        result.height = outputHeight;
    }
    result.x = (outputWidth - result.width) / 2;
    result.y = (outputHeight - result.height) / 2;
    return result;
}

int CrispPlacement::prescale(int width, int height, const Area& target)
{
    if (width <= 0 || height <= 0)
        return 1;
    if (target.width % width == 0 && target.height % height == 0 && target.width / width == target.height / height)
        return 0;
    // Enlarged to at least the target, the smooth step only shrinks: its samples lie at least
    // one enlarged pixel apart, so no edge between two source pixels is blended twice.
    return std::max({1, (target.width + width - 1) / width, (target.height + height - 1) / height});
}

CrispPlacement::Area CrispPlacement::shownRows(int width, int height, int frameTop, int frameHeight, int outputWidth,
                                               int outputHeight, bool integerOnly)
{
    const Area whole{0, 0, width, height};
    if (frameHeight <= 0 || frameTop < 0 || frameTop + frameHeight > height)
        return whole;
    const Area frame = fit(width, frameHeight, outputWidth, outputHeight, integerOnly);
    if (frame.height <= 0)
        return whole;
    // Whole rows of the picture the output's height holds at the frame's scale.
    const int64_t rows = int64_t{outputHeight} * frameHeight / frame.height;
    const int64_t band =
        std::clamp<int64_t>((rows - frameHeight) / 2, 0, std::min(frameTop, height - frameTop - frameHeight));
    return Area{0, frameTop - static_cast<int>(band), width, frameHeight + 2 * static_cast<int>(band)};
}
