#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Mp3File.h"
#include "platform/SoundSystem.h"

// The browser's sound layer: the MP3 decoded by libmpg123, opened by Mp3File as the native decoder
// opens it (so the same samples), and played by the page through Web Audio, whose clock gives the
// position heard. Decoding is done in steps between animation frames (decode()); play() finishes
// what is left.
class SoundSystemWeb : public SoundSystem {
public:
    // Sample frames decoded per step: a second of sound, a few milliseconds of work.
    static constexpr int64_t DECODE_STEP = 44100;

    SoundSystemWeb() = default;
    ~SoundSystemWeb() override;
    SoundSystemWeb(const SoundSystemWeb&) = delete;
    SoundSystemWeb& operator=(const SoundSystemWeb&) = delete;

    bool init(int mixRate) override;
    Stream openStream(const char* fileName) override;
    bool play(Stream stream) override;
    bool stop(Stream stream) override;
    bool setTime(Stream stream, int milliseconds) override;
    int getTime(Stream stream) override;
    int getLength(Stream stream) override;
    bool close(Stream stream) override;
    void shutdown() override;

    // Starts decoding a song before it is opened (while the launcher shows): decode() then
    // works on it between frames, and openStream() of the same name takes what is done.
    // False when it can not be opened.
    bool preload(const char* fileName);
    // Decodes up to `frames` more sample frames of the song; true once the whole song is
    // with the page (or there is none). A song that yields no sound at all is refused with the
    // music player's message for a song that can not be loaded.
    bool decode(int64_t frames);
    // Whether the whole song is with the page.
    bool isDecoded() const { return decoded; }

private:
    static constexpr Stream THE_STREAM = 1;

    std::string name;
    std::unique_ptr<Mp3File> mp3;
    bool open = false;
    bool decoded = false;
    int channels = 0;
    long rate = 0;
    int lengthMilliseconds = 0;
    // The song's length in sample frames as its file says (0: unknown), for the page's bar.
    long long lengthFrames = 0;
    std::vector<int16_t> samples;
};
