#include "support/CrispScaler.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

constexpr uint32_t OPAQUE = 0xFF000000u;

// Red and blue are worked together under one mask, green alone; the lanes have room for
// 255 x 256 plus the rounding half.
inline uint32_t blend(uint32_t a, uint32_t b, uint32_t weight)
{
    const uint32_t keep = 256 - weight;
    const uint32_t redBlue = (((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * weight + 0x00800080u) >> 8) & 0x00FF00FFu;
    const uint32_t green = (((a & 0x0000FF00u) * keep + (b & 0x0000FF00u) * weight + 0x00008000u) >> 8) & 0x0000FF00u;
    return OPAQUE | redBlue | green;
}

// The enlargement for one direction. At least the size itself: the linear step then only ever
// shrinks, so it can not put two output pixels between the same two enlarged pixels. And
// large enough that the unblended part of each enlarged pixel (factor - 1 wide) holds an
// output pixel, so no source pixel is lost between two blends: factor x (output - source) >= output.
int64_t wholeFactor(int64_t source, int64_t output)
{
    if (output <= source)
        return 1;
    const int64_t covering = (output + source - 1) / source;
    const int64_t visible = (output + (output - source) - 1) / (output - source);
    return std::max(covering, visible);
}

} // namespace

CrispScaler::CrispScaler(int sourceW, int sourceH, int targetW, int targetH, bool keepAspect)
    : sourceWidth(sourceW), sourceHeight(sourceH), targetWidth(targetW), targetHeight(targetH)
{
    if (sourceW < 1 || sourceH < 1 || targetW < 1 || targetH < 1)
        throw std::invalid_argument("CrispScaler: sizes must be positive, not " + std::to_string(sourceW) + "x" +
                                    std::to_string(sourceH) + " to " + std::to_string(targetW) + "x" +
                                    std::to_string(targetH));
    // The largest size of the source's aspect that fits (or the target's own); 64-bit products.
    int64_t fitW = targetW, fitH = targetH;
    const bool widthBound = int64_t{targetW} * sourceH <= int64_t{targetH} * sourceW;
    if (keepAspect && widthBound)
        fitH = std::max<int64_t>(1, int64_t{targetW} * sourceH / sourceW);
    else if (keepAspect)
        fitW = std::max<int64_t>(1, int64_t{targetH} * sourceW / sourceH);
    picture = {static_cast<int32_t>((targetW - fitW) / 2), static_cast<int32_t>((targetH - fitH) / 2),
               static_cast<int32_t>(fitW), static_cast<int32_t>(fitH)};
    factor = static_cast<int>(std::max(wholeFactor(sourceW, fitW), wholeFactor(sourceH, fitH)));
    columns = taps(sourceW, factor, picture.width);
    rows = taps(sourceH, factor, picture.height);
    across.resize(static_cast<size_t>(sourceH) * static_cast<size_t>(picture.width));
}

std::vector<CrispScaler::Tap> CrispScaler::taps(int sourceSize, int factor, int outputSize)
{
    const int64_t enlarged = int64_t{sourceSize} * factor;
    std::vector<Tap> result;
    result.reserve(static_cast<size_t>(outputSize));
    for (int64_t i = 0; i < outputSize; ++i) {
        // Pixel centres line up: output i samples enlarged position ((2i + 1) * enlarged / outputSize - 1) / 2,
        // kept as the fraction num / den.
        const int64_t num = (2 * i + 1) * enlarged - outputSize;
        const int64_t den = 2 * int64_t{outputSize};
        if (num <= 0) {
            result.push_back({0, 0, 0});
            continue;
        }
        const int64_t q = num / den;
        if (q >= enlarged - 1) {
            result.push_back({sourceSize - 1, sourceSize - 1, 0});
            continue;
        }
        const int a = static_cast<int>(q / factor), b = static_cast<int>((q + 1) / factor);
        const auto weight = static_cast<uint32_t>(((num % den) * 256 + den / 2) / den);
        if (a == b || weight == 0)
            result.push_back({a, a, 0});
        else if (weight == 256)
            result.push_back({b, b, 0});
        else
            result.push_back({a, b, weight});
    }
    return result;
}

void CrispScaler::scale(const Helper::Image& source, Helper::Image& target)
{
    if (source.getWidth() != sourceWidth || source.getHeight() != sourceHeight || target.getWidth() != targetWidth ||
        target.getHeight() != targetHeight)
        throw std::invalid_argument("CrispScaler::scale: image sizes differ from the scaler's");
    scaleRows(source.getRow(0), source.getPitch(), target.getRow(0), target.getPitch(), 0, targetHeight);
}

void CrispScaler::rowsReading(int first, int last, int& top, int& bottom) const
{
    top = 0;
    bottom = 0;
    bool found = false;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Tap& tap = rows[i];
        const bool reads =
            (tap.first >= first && tap.first < last) || (tap.weight != 0 && tap.second >= first && tap.second < last);
        if (!reads)
            continue;
        const int y = picture.y + static_cast<int>(i);
        if (!found)
            top = y;
        bottom = y + 1;
        found = true;
    }
}

void CrispScaler::scaleRows(const uint32_t* source, ptrdiff_t sourcePitch, uint32_t* target, ptrdiff_t targetPitch,
                            int top, int bottom)
{
    top = std::max(top, 0);
    bottom = std::min(bottom, targetHeight);
    if (top >= bottom)
        return;
    auto sourceRow = [&](int y) {
        return reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(source) + y * sourcePitch);
    };
    auto targetRow = [&](int y) {
        return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(target) + y * targetPitch);
    };

    // Across first: each source row these target rows read, once, so the rows below are
    // copies or blends of these.
    const int pictureTop = std::max(top, picture.y);
    const int pictureBottom = std::min(bottom, picture.y + picture.height);
    const size_t width = static_cast<size_t>(picture.width);
    if (pictureTop < pictureBottom) {
        const int firstRead = rows[static_cast<size_t>(pictureTop - picture.y)].first;
        int lastRead = firstRead;
        for (int y = pictureTop; y < pictureBottom; ++y)
            lastRead = std::max({lastRead, rows[static_cast<size_t>(y - picture.y)].first,
                                 rows[static_cast<size_t>(y - picture.y)].second});
        for (int y = firstRead; y <= lastRead; ++y) {
            const uint32_t* in = sourceRow(y);
            uint32_t* out = across.data() + static_cast<size_t>(y) * width;
            for (size_t x = 0; x < width; ++x) {
                const Tap& tap = columns[x];
                out[x] = tap.weight == 0 ? (in[tap.first] | OPAQUE) : blend(in[tap.first], in[tap.second], tap.weight);
            }
        }
    }

    for (int y = top; y < bottom; ++y) {
        uint32_t* out = targetRow(y);
        if (y < picture.y || y >= picture.y + picture.height) {
            std::fill(out, out + targetWidth, OPAQUE);
            continue;
        }
        std::fill(out, out + picture.x, OPAQUE);
        std::fill(out + picture.x + picture.width, out + targetWidth, OPAQUE);
        const Tap& tap = rows[static_cast<size_t>(y - picture.y)];
        const uint32_t* first = across.data() + static_cast<size_t>(tap.first) * width;
        uint32_t* row = out + picture.x;
        if (tap.weight == 0) {
            std::memcpy(row, first, width * sizeof(uint32_t));
            continue;
        }
        const uint32_t* second = across.data() + static_cast<size_t>(tap.second) * width;
        for (size_t x = 0; x < width; ++x)
            row[x] = blend(first[x], second[x], tap.weight);
    }
}
