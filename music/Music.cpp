/*
 * Wraps a sound layer to play one streamed song and to serve as the presentation's clock. Both
 * constructors start the layer at 44100 Hz and throw if it fails. load opens a stream, and play,
 * pause, setTimer and getTimer drive it. Once the song has ended, or a seek goes past its length,
 * overrun mode takes over and counts time from the layer's real-time clock. unload closes the
 * stream, close also shuts the layer down, and the destructor calls close while swallowing errors.
 */
#include "music/Music.h"

#include <exception>

#include "support/Exception.h"
#include "support/Log.h"
#include "support/SoundDeviceException.h"

using Helper::Exception;
using Helper::log;

namespace {

constexpr int MIX_RATE = 44100;

} // namespace

// ownedSound is declared before sound, so it is already set when its pointer is taken.
Music::Music(std::unique_ptr<SoundSystem> owned) : ownedSound(std::move(owned)), sound(ownedSound.get())
{
    initialise();
}

Music::Music(SoundSystem& soundSystem) : sound(&soundSystem) { initialise(); }

void Music::initialise()
{
    log("Music::Music()", "Initialising the sound layer at %d Hz", MIX_RATE);
    if (!sound->init(MIX_RATE))
        throw Helper::SoundDeviceException("%s", INIT_FAILURE);
}

Music::~Music()
{
    if (closed)
        return;
    try {
        close();
    } catch (const std::exception& e) {
        log("Music::~Music()", "%s", e.what());
    } catch (...) {
        log("Music::~Music()", "Could not close the sound layer");
    }
}

void Music::close()
{
    if (closed)
        return;
    // Set before the work, so a close that throws is not repeated by the destructor.
    closed = true;
    log("Music::~Music()", "Shutting down");
    // The layer is shut down whatever the close does, so nothing outlives this object.
    std::exception_ptr failure;
    if (stream != SoundSystem::NO_STREAM) {
        try {
            // An unload failure is held back until the layer has been shut down.
            unload();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    sound->shutdown();
    if (failure)
        std::rethrow_exception(failure);
}

void Music::load(const std::string& name)
{
    log("Music::load()", "Loading %s", name.c_str());
    // The new stream opens before the old one closes, so a failed open leaves the current song
    // loaded.
    SoundSystem::Stream opened = sound->openStream(name.c_str());
    if (opened == SoundSystem::NO_STREAM)
        throw Exception("Could not load the song %s", name.c_str());
    // A second song replaces the first rather than leaving it open (and audible) unreachable.
    if (stream != SoundSystem::NO_STREAM && !sound->close(stream))
        log("Music::load()", "Could not close the previous song");
    stream = opened;
    playing = false;
    overrun = false;
}

void Music::play()
{
    if (stream == SoundSystem::NO_STREAM)
        throw Exception("Music::play; No song loaded");
    sound->play(stream);
    // When resuming past the end, the real-time reference restarts, so time spent paused is not
    // counted. Calling play while already playing leaves it alone.
    if (overrun && !playing)
        overrunSince = sound->getRealTime();
    playing = true;
    paused = false;
}

void Music::pause()
{
    if (stream == SoundSystem::NO_STREAM)
        throw Exception("Music::pause; No song loaded");
    if (paused)
        throw Exception("Music::pause; Already paused");
    // Freezes the silent clock at its current position.
    if (overrun)
        overrunStart = overrunPosition();
    sound->stop(stream);
    playing = false;
    paused = true;
}

void Music::setTimer(float seconds)
{
    if (stream == SoundSystem::NO_STREAM)
        throw Exception("Music::setTimer; No song loaded");
    double milliseconds = static_cast<double>(seconds) * 1000.0;
    // Outside the 32-bit range (and for NaN) there is no position to ask for: the conversion
    // itself would be undefined, so it is refused like any position the layer refuses.
    bool representable = milliseconds > -2147483649.0 && milliseconds < 2147483648.0;
    if (!representable || !sound->setTime(stream, static_cast<int>(milliseconds)))
        throw Exception("Music::setTimer; Could not set time to %2.2f", static_cast<double>(seconds));
    int length = sound->getLength(stream);
    // With a length of 180000 ms, setTimer(200) gives 200000, which is past the end, so the clock
    // goes silent from 200000.
    overrun = length > 0 && static_cast<int>(milliseconds) >= length;
    if (overrun) {
        overrunStart = static_cast<int>(milliseconds);
        overrunSince = sound->getRealTime();
    }
}

int64_t Music::overrunPosition()
{
    // With overrunStart 200000, overrunSince 5000 and real time 7500, the position is 202500 ms.
    // While paused it stays at overrunStart.
    return playing ? overrunStart + (sound->getRealTime() - overrunSince) : overrunStart;
}

double Music::getTimer()
{
    if (stream == SoundSystem::NO_STREAM)
        throw Exception("Music::getTimer; No song loaded");
    if (overrun)
        return static_cast<double>(overrunPosition()) * 0.001;
    int position = sound->getTime(stream);
    int length = sound->getLength(stream);
    // Checked only while playing. With a length of 180000, a position of 179985 is within the 20
    // ms tolerance and counts as the end.
    if (playing && length > 0 && position >= length - END_TOLERANCE_MILLISECONDS) {
        // The sound is over; the clock goes on from here without it.
        overrun = true;
        overrunStart = position;
        overrunSince = sound->getRealTime();
    }
    return position * 0.001;
}

void Music::unload()
{
    if (stream == SoundSystem::NO_STREAM)
        throw Exception("Music::unload; No song loaded");
    bool streamClosed = sound->close(stream);
    // The stream is forgotten even if closing it failed, so a later call does not try it again.
    stream = SoundSystem::NO_STREAM;
    playing = false;
    overrun = false;
    if (!streamClosed)
        throw Exception("Music::unload; Could not unload song");
    paused = false;
}
