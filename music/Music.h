#pragma once

#include <memory>
#include <string>

#include "platform/SoundSystem.h"

// Plays the soundtrack, one MP3 streamed from disk, and is the presentation's clock. Times are
// seconds here; the sound layer counts milliseconds.
class Music {
public:
    // Over the SDL / libmpg123 sound layer, which this object owns.
    Music();
    // Over a sound layer the caller owns and keeps alive longer than this object (tests).
    explicit Music(SoundSystem& sound);
    // Closes the song if one is loaded and shuts the sound layer down; a failing close is
    // thrown after the shut-down unless another exception is already unwinding.
    ~Music() noexcept(false);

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

private:
    void initialise();

    std::unique_ptr<SoundSystem> ownedSound;
    SoundSystem* sound;
    SoundSystem::Stream stream = SoundSystem::NO_STREAM;
    bool paused = false;
};
