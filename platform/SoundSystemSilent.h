#pragma once

#include <functional>
#include <map>

#include "platform/SoundSystem.h"

// A sound layer without sound, for a machine without a sound device: each stream is a clock
// that runs in real time while it plays and stands while it is stopped. Nothing is decoded;
// a stream opens when its file can be read, so a missing song is reported as with sound.
class SoundSystemSilent : public SoundSystem {
public:
    // `clock`: milliseconds of a steady clock (tests pass their own). `withoutFiles`: a stream
    // opens whatever its file, for a show that has no music at all.
    explicit SoundSystemSilent(std::function<int64_t()> clock = nullptr, bool withoutFiles = false);

    bool init(int mixRate) override;
    Stream openStream(const char* fileName) override;
    bool play(Stream stream) override;
    bool stop(Stream stream) override;
    bool setTime(Stream stream, int milliseconds) override;
    int getTime(Stream stream) override;
    int64_t getRealTime() override;
    bool close(Stream stream) override;
    void shutdown() override;

private:
    struct Entry {
        // Position at `since` on the clock; moves on from there while playing.
        int64_t position = 0;
        int64_t since = 0;
        bool playing = false;
    };
    int64_t positionOf(const Entry& entry);

    std::function<int64_t()> clock;
    bool fileless;
    std::map<Stream, Entry> streams;
    Stream nextStream = 1;
};
