#pragma once

#include <cstdint>

// The sound library beneath the music player: one mixer, MP3 files streamed from disk.
// Positions are in milliseconds of the stream and are what the listener hears.
class SoundSystem {
public:
    // Handle of an open stream; NO_STREAM is never a valid handle.
    using Stream = int;
    static constexpr Stream NO_STREAM = 0;

    virtual ~SoundSystem() = default;

    // Opens the output at the given mixing rate (Hz); false when there is no usable output.
    virtual bool init(int mixRate) = 0;
    // Opens an MP3 file (a plain path, relative to the working directory) as a stopped stream
    // at its start; NO_STREAM when it can not be opened or decoded.
    virtual Stream openStream(const char* fileName) = 0;
    // Starts playback at the stream's current position; playing an already playing stream
    // changes nothing.
    virtual bool play(Stream stream) = 0;
    // Stops playback; the stream keeps the position heard last.
    virtual bool stop(Stream stream) = 0;
    // Moves the stream, playing or stopped, to a position; a position past the end leaves it
    // at its end. Negative positions are refused.
    virtual bool setTime(Stream stream, int milliseconds) = 0;
    // The position heard now; never decreases while the stream plays. 0 for an unknown stream.
    virtual int getTime(Stream stream) = 0;
    // Length of the stream's sound in milliseconds; 0 when it has no known end.
    virtual int getLength(Stream) { return 0; }
    // A steady clock in milliseconds, the time base positions move by while playing.
    virtual int64_t getRealTime();
    // Closes a stream; false for an unknown one.
    virtual bool close(Stream stream) = 0;
    // Closes every stream and the output.
    virtual void shutdown() = 0;
};
