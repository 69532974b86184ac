/*
 * Reads an MP3 through SoundDecoder at 44100 Hz to report its length and a peak outline with one
 * value per column. peaks decodes stereo frames in blocks of 4096, maps each frame to a column by
 * its time, and keeps the louder channel's magnitude, scaled to 0..1, as that column's maximum.
 */
#include "tools/script/Waveform.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "platform/sdl/SoundDecoder.h"

namespace {

constexpr int RATE = 44100;

} // namespace

double Waveform::length(const std::string& mp3File)
{
    SoundDecoder decoder;
    if (!decoder.open(mp3File.c_str(), RATE))
        return -1.0;
    return static_cast<double>(decoder.getLengthMilliseconds()) / 1000.0;
}

std::vector<float> Waveform::peaks(const std::string& mp3File, int columns, double secondsPerColumn)
{
    SoundDecoder decoder;
    // Zero or negative columns, a non-positive or NaN seconds per column, or a file that will not
    // open all give an empty result.
    if (columns <= 0 || !(secondsPerColumn > 0.0) || !decoder.open(mp3File.c_str(), RATE))
        return {};
    std::vector<float> levels(static_cast<size_t>(columns), 0.0f);
    // One block of 4096 stereo frames, stored interleaved with two samples each.
    std::vector<int16_t> frames(4096 * 2);
    int64_t frame = 0;
    for (;;) {
        const int got = decoder.read(frames.data(), 4096);
        if (got <= 0)
            break;
        for (int i = 0; i < got; ++i, ++frame) {
            // For example, at 0.05 s per column, frame 44100 is 1 s in and falls in column 20.
            const int64_t column = static_cast<int64_t>(static_cast<double>(frame) / RATE / secondsPerColumn);
            // The first frame past the last column ends the decode early.
            if (column >= columns)
                return levels;
            const int peak = std::max(std::abs(int{frames[2 * i]}), std::abs(int{frames[2 * i + 1]}));
            // Dividing by 32768 maps the most negative sample to exactly 1.0.
            levels[column] = std::max(levels[column], static_cast<float>(peak) / 32768.0f);
        }
    }
    return levels;
}
