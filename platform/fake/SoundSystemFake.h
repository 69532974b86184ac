#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/SoundSystem.h"

// Sound layer for tests: records every call, keeps a position per stream that moves only by
// setTime and advance(), and fails on request.
class SoundSystemFake : public SoundSystem {
public:
    bool init(int mixRate) override;
    Stream openStream(const char* fileName) override;
    bool play(Stream stream) override;
    bool stop(Stream stream) override;
    bool setTime(Stream stream, int milliseconds) override;
    int getTime(Stream stream) override;
    int getLength(Stream stream) override;
    int64_t getRealTime() override { return realTime; }
    bool close(Stream stream) override;
    void shutdown() override;

    // Moves the clock and every playing stream forward, as if that much sound had been heard.
    void advance(int milliseconds);
    bool isPlaying(Stream stream) const;
    bool isOpen(Stream stream) const;

    // Calls in order, such as "init 44100", "open song.mp3", "setTime 1 1500", "shutdown".
    std::vector<std::string> calls;

    // Results to give; a stream opens unless its file name is listed in missingFiles.
    bool initResult = true;
    bool setTimeResult = true;
    bool closeResult = true;
    std::vector<std::string> missingFiles;
    // Length of every stream; setTime past it lands on it.
    int lengthMilliseconds = 300000;
    // The steady clock, moved only by advance().
    int64_t realTime = 0;

private:
    struct Entry {
        int position = 0;
        bool playing = false;
    };

    std::map<Stream, Entry> streams;
    Stream nextStream = 1;
};
