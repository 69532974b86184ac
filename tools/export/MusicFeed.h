#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/sdl/SoundDecoder.h"

class VideoEncoder;

// The music of the exported stretch as the player plays it: decoded gaplessly (sample 0 is
// the first sample the song was made of, the MP3 encoder's delay and padding removed), from
// the sample nearest to the start time, with silence past the song's end.
class MusicFeed {
public:
    // Throws Helper::FileException when the file can not be read as MP3.
    MusicFeed(const std::filesystem::path& file, double from);
    // Silence throughout: a show that plays without music.
    MusicFeed();

    // Hands the encoder the samples up to `end`, counted from the start of the stretch.
    void feed(VideoEncoder& encoder, int64_t end);

private:
    SoundDecoder decoder;
    std::vector<int16_t> buffer;
    int64_t position = 0;
    bool ended = false;
};
