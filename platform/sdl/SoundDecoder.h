#pragma once

#include <cstdint>
#include <vector>

#include "platform/Mp3File.h"

struct _SDL_AudioStream;

// Decodes an MP3 file to interleaved signed 16-bit stereo at a chosen output rate, with
// sample-accurate seeking; the encoder's delay and padding are removed so position 0 is the
// first sample the encoder was given.
class SoundDecoder {
public:
    SoundDecoder() = default;
    ~SoundDecoder();

    SoundDecoder(const SoundDecoder&) = delete;
    SoundDecoder& operator=(const SoundDecoder&) = delete;

    // False when the file can not be opened or holds no MP3 audio.
    bool open(const char* fileName, int outputRate);
    void close();

    int64_t getLengthMilliseconds() const { return lengthMilliseconds; }
    int getSourceRate() const { return sourceRate; }
    int getSourceChannels() const { return sourceChannels; }

    // Positions the next read at a time, clamped to [0, length].
    bool seek(int64_t milliseconds);
    // Decodes up to `frames` stereo frames into `out`; fewer only at the end of the file,
    // however often the file changes its rate or channel count on the way.
    int read(int16_t* out, int frames);
    // True once everything up to the end of the file (or of its length) has been read.
    bool atEnd() const;

private:
    bool configure(long rate, int channels);
    int readDirect(int16_t* out, int frames);
    int readConverted(int16_t* out, int frames);
    void handleStatus(int status);
    // The library has finished and nothing decoded is left to hand out.
    bool drained() const;

    Mp3File mp3;
    _SDL_AudioStream* converter = nullptr;
    int outputRate = 0;
    int sourceRate = 0;
    int sourceChannels = 0;
    // The file's first rate: its length and every position are counted in it, whatever
    // rate the frames being decoded now have.
    int positionRate = 0;
    int64_t lengthSamples = 0;
    int64_t lengthMilliseconds = 0;
    // In output frames: the length, and the position of the next frame read.
    int64_t outputLength = 0;
    int64_t outputFrame = 0;
    bool finished = false;
    std::vector<unsigned char> decoded;
};
