/*
 * Decodes the song in chunks of CHUNK sample frames and hands them to the encoder up to a running
 * sample count, padding with zeros once the decoder gives fewer than asked. The constructor seeks
 * to the start; feed is then called with ends that only grow, and a call whose end is not past the
 * position adds nothing.
 */
#include "tools/export/MusicFeed.h"

#include <algorithm>
#include <cmath>

#include "support/FileException.h"
#include "tools/export/VideoEncoder.h"

namespace {

// Samples read from the music at a time.
constexpr int CHUNK = 4096;

} // namespace

MusicFeed::MusicFeed(const std::filesystem::path& file, double from)
{
    if (!decoder.open(file.c_str(), VideoEncoder::SAMPLE_RATE))
        throw Helper::FileException("MusicFeed::MusicFeed; Could not read the music '%s'", file.c_str());
    buffer.resize(static_cast<size_t>(CHUNK) * VideoEncoder::CHANNELS);
    // Rounded to the nearest sample: --from 1.5 at 48000 Hz is sample 72000.
    const int64_t start = std::llround(from * VideoEncoder::SAMPLE_RATE);
    // Seeking works in milliseconds: land on or before the sample, then read up to it.
    const int64_t milliseconds = start * 1000 / VideoEncoder::SAMPLE_RATE;
    decoder.seek(milliseconds);
    // The milliseconds truncate, so the rest is 0 or more: sample 72030 seeks to 1500 ms and skips
    // 30.
    int64_t skip = start - milliseconds * VideoEncoder::SAMPLE_RATE / 1000;
    while (skip > 0) {
        const int got = decoder.read(buffer.data(), static_cast<int>(std::min<int64_t>(skip, CHUNK)));
        if (got <= 0)
            break;
        skip -= got;
    }
}

// Marked ended from the start, so the decoder is never read.
MusicFeed::MusicFeed() : ended(true) { buffer.resize(static_cast<size_t>(CHUNK) * VideoEncoder::CHANNELS); }

void MusicFeed::feed(VideoEncoder& encoder, int64_t end)
{
    while (position < end) {
        const int wanted = static_cast<int>(std::min<int64_t>(end - position, CHUNK));
        const int got = ended ? 0 : decoder.read(buffer.data(), wanted);
        // Only the part the decoder did not fill is zeroed, counting every channel of each
        // interleaved sample frame.
        if (got < wanted) {
            ended = true;
            std::fill(buffer.begin() + static_cast<ptrdiff_t>(got) * VideoEncoder::CHANNELS,
                      buffer.begin() + static_cast<ptrdiff_t>(wanted) * VideoEncoder::CHANNELS, int16_t{0});
        }
        encoder.addAudio(buffer.data(), wanted);
        position += wanted;
    }
}
