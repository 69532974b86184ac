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

CrispPlacement::Placement CrispPlacement::place(int width, int height, int frameTop, int frameHeight, int outputWidth,
                                                int outputHeight, bool integerOnly)
{
    Placement placed;
    placed.width = width;
    if (frameHeight <= 0 || frameTop < 0 || frameTop + int64_t{frameHeight} > height) {
        frameTop = 0;
        frameHeight = height;
    }
    placed.frameTop = frameTop;
    placed.frameHeight = frameHeight;
    placed.frame = fit(width, frameHeight, outputWidth, outputHeight, integerOnly);
    if (placed.frame.height <= 0 || frameHeight <= 0 || placed.frame.height > outputHeight) {
        // Nowhere to show it (no output yet): the whole picture is what there is.
        placed.frameTop = 0;
        placed.frameHeight = height;
        return placed;
    }
    // Whole picture rows at the frame's scale in the output rows beside the frame (the smaller
    // side, when the two differ by one).
    const int64_t room = std::min(placed.frame.y, outputHeight - placed.frame.y - placed.frame.height);
    const int64_t rows = room * frameHeight / placed.frame.height;
    placed.bandRows =
        static_cast<int>(std::clamp<int64_t>(rows, 0, std::min(frameTop, height - frameTop - frameHeight)));
    // Rounded to the nearest output row; never more than the room, which the rows fit in.
    const int64_t bandHeight =
        (int64_t{placed.bandRows} * placed.frame.height * 2 + frameHeight) / (2 * int64_t{frameHeight});
    placed.bandHeight = static_cast<int>(std::min(bandHeight, room));
    return placed;
}

void CrispPlacement::Placement::toPicture(int outputX, int outputY, int& x, int& y) const
{
    if (frame.width <= 0 || frame.height <= 0 || frameHeight <= 0) {
        x = y = -1;
        return;
    }
    // Rounded down also before the piece, so a point beside the picture never reads as its edge.
    const auto scaled = [](int at, int from, int span, int to, int toSpan) {
        const int64_t offset = int64_t{at - from} * toSpan;
        return to + static_cast<int>(offset >= 0 ? offset / span : (offset - span + 1) / span);
    };
    x = scaled(outputX, frame.x, frame.width, 0, width);
    const bool banded = bandRows > 0 && bandHeight > 0;
    if (banded && outputY < frame.y)
        y = scaled(outputY, frame.y - bandHeight, bandHeight, frameTop - bandRows, bandRows);
    else if (banded && outputY >= frame.y + frame.height)
        y = scaled(outputY, frame.y + frame.height, bandHeight, frameTop + frameHeight, bandRows);
    else
        y = scaled(outputY, frame.y, frame.height, frameTop, frameHeight);
}

CrispPlacement::Area CrispPlacement::shownRows(int width, int height, int frameTop, int frameHeight, int outputWidth,
                                               int outputHeight, bool integerOnly)
{
    return place(width, height, frameTop, frameHeight, outputWidth, outputHeight, integerOnly).shown();
}
