#pragma once

#include <SDL.h>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/SoundSystem.h"

class SoundStreamSdl;

// Sound layer over SDL2 audio output and libmpg123. One output device in signed 16-bit
// stereo at the mixing rate (SDL converts for the hardware); each stream decodes on a thread
// of its own and is mixed by the audio callback.
class SoundSystemSdl : public SoundSystem {
public:
    SoundSystemSdl();
    ~SoundSystemSdl() override;

    SoundSystemSdl(const SoundSystemSdl&) = delete;
    SoundSystemSdl& operator=(const SoundSystemSdl&) = delete;

    bool init(int mixRate) override;
    Stream openStream(const char* fileName) override;
    bool play(Stream stream) override;
    bool stop(Stream stream) override;
    bool setTime(Stream stream, int milliseconds) override;
    int getTime(Stream stream) override;
    int getLength(Stream stream) override;
    bool close(Stream stream) override;
    void shutdown() override;

    // Frames in one device buffer: a callback's worth of sound.
    static constexpr int BUFFER_FRAMES = 512;

private:
    static void SDLCALL callback(void* self, Uint8* data, int length);
    void mix(int16_t* out, int frames);
    SoundStreamSdl* find(Stream stream) const;

    SDL_AudioDeviceID device = 0;
    int rate = 0;
    int bufferFrames = 0;
    // Drivers without a sound card (dummy, disk) pace themselves by sleeping, which drifts;
    // for them the callback measures how much time really passed.
    bool paced = false;
    std::map<Stream, std::unique_ptr<SoundStreamSdl>> streams;
    Stream nextStream = 1;

    // The callback's view, changed only with the device locked.
    std::vector<SoundStreamSdl*> mixing;
    std::vector<int32_t> sums;
    bool pacingStarted = false;
    int64_t pacingStart = 0;
    int64_t pacedFrames = 0;
};
