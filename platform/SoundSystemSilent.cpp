/*
 * Each stream is a clock: an Entry holds the position reached at `since`, and positionOf adds the
 * real time passed since then while it plays. play stamps `since` only when starting, stop folds
 * the elapsed time into the position, and setTime restarts from the new position, so the position
 * is always exact at `since`. Time comes from the injected clock, or from the base steady clock
 * when none was given.
 */
#include "platform/SoundSystemSilent.h"

#include <climits>
#include <cstdio>

#include "support/RegularFile.h"

SoundSystemSilent::SoundSystemSilent(std::function<int64_t()> steadyClock, bool withoutFiles)
    : clock(std::move(steadyClock)), fileless(withoutFiles)
{}

bool SoundSystemSilent::init(int mixRate) { return mixRate > 0; }

int64_t SoundSystemSilent::getRealTime() { return clock ? clock() : SoundSystem::getRealTime(); }

SoundSystem::Stream SoundSystemSilent::openStream(const char* fileName)
{
    if (!fileless) {
        // As the real decoder: a FIFO or a device is never opened (open() on a FIFO blocks).
        if (!fileName || !Helper::RegularFile::exists(fileName))
            return NO_STREAM;
        std::FILE* file = std::fopen(fileName, "rb");
        if (!file)
            return NO_STREAM;
        std::fclose(file);
    }
    // Handles count up from 1, so NO_STREAM (0) is never handed out, and closed handles are not
    // reused.
    Stream stream = nextStream++;
    streams[stream] = Entry();
    return stream;
}

int64_t SoundSystemSilent::positionOf(const Entry& entry)
{
    if (!entry.playing)
        return entry.position;
    return entry.position + (getRealTime() - entry.since);
}

bool SoundSystemSilent::play(Stream stream)
{
    auto found = streams.find(stream);
    if (found == streams.end())
        return false;
    if (!found->second.playing) {
        // Stamped only when a stopped stream starts, so a second play does not restart the running
        // position.
        found->second.since = getRealTime();
        found->second.playing = true;
    }
    return true;
}

bool SoundSystemSilent::stop(Stream stream)
{
    auto found = streams.find(stream);
    if (found == streams.end())
        return false;
    found->second.position = positionOf(found->second);
    found->second.playing = false;
    return true;
}

bool SoundSystemSilent::setTime(Stream stream, int milliseconds)
{
    auto found = streams.find(stream);
    if (found == streams.end() || milliseconds < 0)
        return false;
    found->second.position = milliseconds;
    // Resetting `since` makes the new position hold from now, playing or stopped; e.g.
    // setTime(5000) after 3 s of play reads 5000, not 8000.
    found->second.since = getRealTime();
    return true;
}

int SoundSystemSilent::getTime(Stream stream)
{
    auto found = streams.find(stream);
    if (found == streams.end())
        return 0;
    // Positions are 32-bit milliseconds: after 24 days the clock stands at the last one.
    int64_t position = positionOf(found->second);
    return position > INT_MAX ? INT_MAX : static_cast<int>(position);
}

bool SoundSystemSilent::close(Stream stream) { return streams.erase(stream) > 0; }

void SoundSystemSilent::shutdown() { streams.clear(); }
