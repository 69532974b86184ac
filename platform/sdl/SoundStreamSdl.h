#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/SoundClock.h"
#include "platform/sdl/SoundDecoder.h"

// One MP3 stream of the SDL sound layer. A decoder thread keeps a ring of decoded blocks
// filled ahead of the audio callback, which only copies out of the ring and never waits.
// Every seek, stop and start opens a new serial: blocks of older serials are skipped by the
// callback, and the position of a new serial is its target until its sound is heard.
class SoundStreamSdl {
public:
    // `rate` is the output rate the decoder was opened for. Returns once the start of the
    // sound is decoded, so playing it starts at once.
    SoundStreamSdl(std::unique_ptr<SoundDecoder> source, int outputRate);
    ~SoundStreamSdl();

    SoundStreamSdl(const SoundStreamSdl&) = delete;
    SoundStreamSdl& operator=(const SoundStreamSdl&) = delete;

    // Control thread.
    void play();
    void stop() { stop(now()); }
    // Stops, keeping the position heard at a time of now()'s clock.
    void stop(int64_t time);
    bool setTime(int milliseconds);
    int getTime() { return getTime(now()); }
    // The position heard at a time of now()'s clock.
    int getTime(int64_t time);
    int getLengthMilliseconds() const { return lengthMilliseconds; }
    // Waits until the decoder has decoded as far ahead as it goes (or to the end) for the
    // current serial and what the callback has taken so far; false after `timeout`. Playback
    // never waits; callers that drive the callback themselves do, however busy the machine.
    bool waitUntilDecodedAhead(std::chrono::milliseconds timeout);

    // Audio thread: adds up to `frames` stereo frames to `mix`. `latency` frames were handed
    // to the output before this call and are not yet heard; `late` frames should already
    // have been heard and are skipped. Until the next call the position may run up to
    // `slack` frames past what was handed over, unless the sound ran out.
    void mixInto(int32_t* mix, int frames, int64_t time, int latency, int late, int slack);

    static int64_t now();

private:
    static constexpr int BLOCK_FRAMES = 512;
    static constexpr uint32_t RING_BLOCKS = 96;
    // Blocks decoded ahead for one serial (about 0.37 s at 44100 Hz). Less than the ring, so
    // a seek finds room for new sound while the callback has yet to skip the old.
    static constexpr uint32_t AHEAD_BLOCKS = 32;

    struct Block {
        uint32_t serial = 0;
        bool last = false;
        int frames = 0;
        int64_t position = 0;
        int16_t samples[BLOCK_FRAMES * 2];
    };

    void decode();
    void beginSerial(int milliseconds);
    int take(int32_t* mix, int frames);

    std::unique_ptr<SoundDecoder> decoder;
    int rate;
    int lengthMilliseconds;
    std::unique_ptr<std::array<Block, RING_BLOCKS>> ring;
    std::atomic<uint32_t> writeIndex{0};
    std::atomic<uint32_t> readIndex{0};
    // Serial in the upper bits, playing in bit 0, so the callback sees both at once.
    std::atomic<uint64_t> control{0};
    // The last serial with sound decoded ahead (or decoded to its end).
    std::atomic<uint32_t> readySerial{0};
    // Serial (upper half) and read index (lower half) at which the decoder last found nothing
    // more to do.
    std::atomic<uint64_t> settled{0};
    SoundClock clock;

    // Shared by the control and decoder threads.
    std::mutex mutex;
    std::condition_variable wake;
    uint32_t serial = 0;
    int targetMilliseconds = 0;
    bool quit = false;

    // Control thread only.
    bool playing = false;
    int positionMilliseconds = 0;
    int lastReported = 0;

    // Audio thread only.
    uint32_t mixSerial = 0;
    bool heardStarted = false;
    int blockOffset = 0;
    int64_t startFrame = 0;
    int64_t nextFrame = 0;
    int64_t silentFrames = 0;
    bool ended = false;

    std::thread decoderThread;
};
