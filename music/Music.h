#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/SoundSystem.h"

// Plays the soundtrack, one MP3 streamed from disk, and is the presentation's clock; here over
// the platform's sound layer (SoundSystem). Times are seconds here; the sound layer counts
// milliseconds. Once the song has played to its end (or
// is set past it) the clock goes on silently in real time, so that a script longer than the
// song still plays to its end; pausing and seeking work there as within the song.
class Music {
public:
    // Over a sound layer of its own (such as the silent one).
    explicit Music(std::unique_ptr<SoundSystem> owned);
    // Over a sound layer the caller owns and keeps alive longer than this object.
    explicit Music(SoundSystem& soundSystem);
    // close() unless it was called; a failure there is logged, as nobody is left to tell.
    ~Music();

    Music(const Music&) = delete;
    Music& operator=(const Music&) = delete;

    // Opens the song by its plain file name (relative to the working directory), stopped at
    // its start. A song already loaded is closed once the new one has opened.
    void load(const std::string& name);
    void play();
    void pause();
    void setTimer(float seconds);
    double getTimer();
    void unload();
    // Closes the song if one is loaded and shuts the sound layer down; a failing close of the
    // song is thrown once the layer is down. Nothing but the destructor may follow.
    void close();

    // Positions this close to the end count as the end: a resampled song may stop a
    // millisecond short of the length its decoder reports.
    static constexpr int END_TOLERANCE_MILLISECONDS = 20;
    // What a sound layer that can not start is reported with.
    static constexpr const char* INIT_FAILURE = "Music::Music; Could not intialize fmod";

private:
    void initialise();
    // Past the end: the position the silent clock stands at now.
    int64_t overrunPosition();

    std::unique_ptr<SoundSystem> ownedSound;
    SoundSystem* sound;
    SoundSystem::Stream stream = SoundSystem::NO_STREAM;
    bool paused = false;
    bool closed = false;
    // Started by play(), stopped by pause(): whether the clock runs.
    bool playing = false;
    // Past the end of the song: the position is overrunStart plus the real time since
    // overrunSince while playing.
    bool overrun = false;
    int64_t overrunStart = 0;
    int64_t overrunSince = 0;
};
