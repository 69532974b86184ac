/*
 * Scripted sound layer: every call is appended to `calls` before its outcome is decided, so a
 * refused call is still recorded. Positions move only through setTime and advance, both capped at
 * lengthMilliseconds, and the result flags and missingFiles choose which calls fail.
 */
#include "platform/fake/SoundSystemFake.h"

#include <algorithm>

bool SoundSystemFake::init(int mixRate)
{
    calls.push_back("init " + std::to_string(mixRate));
    return initResult;
}

SoundSystem::Stream SoundSystemFake::openStream(const char* fileName)
{
    calls.push_back(std::string("open ") + fileName);
    // A name listed in missingFiles fails the open without using up a handle number.
    if (std::find(missingFiles.begin(), missingFiles.end(), fileName) != missingFiles.end())
        return NO_STREAM;
    // Handles count up from 1 and are never reused.
    Stream stream = nextStream++;
    streams[stream] = Entry();
    return stream;
}

bool SoundSystemFake::play(Stream stream)
{
    calls.push_back("play " + std::to_string(stream));
    auto entry = streams.find(stream);
    if (entry == streams.end())
        return false;
    // Playing does not move the position; only advance does.
    entry->second.playing = true;
    return true;
}

bool SoundSystemFake::stop(Stream stream)
{
    calls.push_back("stop " + std::to_string(stream));
    auto entry = streams.find(stream);
    if (entry == streams.end())
        return false;
    entry->second.playing = false;
    return true;
}

bool SoundSystemFake::setTime(Stream stream, int milliseconds)
{
    calls.push_back("setTime " + std::to_string(stream) + " " + std::to_string(milliseconds));
    auto entry = streams.find(stream);
    if (!setTimeResult || entry == streams.end() || milliseconds < 0)
        return false;
    // Clamped to the length: with the default 300000, setTime(400000) lands at 300000.
    entry->second.position = std::min(milliseconds, lengthMilliseconds);
    return true;
}

int SoundSystemFake::getTime(Stream stream)
{
    calls.push_back("getTime " + std::to_string(stream));
    auto entry = streams.find(stream);
    return entry == streams.end() ? 0 : entry->second.position;
}

bool SoundSystemFake::close(Stream stream)
{
    calls.push_back("close " + std::to_string(stream));
    // The stream is gone even when the close reports a failure.
    bool known = streams.erase(stream) > 0;
    return known && closeResult;
}

void SoundSystemFake::shutdown()
{
    calls.emplace_back("shutdown");
    streams.clear();
}

void SoundSystemFake::advance(int milliseconds)
{
    realTime += milliseconds;
    // Stopped streams keep their position; e.g. a playing stream at 299500 advanced by 1000 ends
    // at 300000.
    for (auto& [stream, entry] : streams)
        if (entry.playing)
            entry.position = std::min(entry.position + milliseconds, lengthMilliseconds);
}

// Closed or unknown streams have length 0.
int SoundSystemFake::getLength(Stream stream) { return streams.contains(stream) ? lengthMilliseconds : 0; }

bool SoundSystemFake::isPlaying(Stream stream) const
{
    auto entry = streams.find(stream);
    return entry != streams.end() && entry->second.playing;
}

bool SoundSystemFake::isOpen(Stream stream) const { return streams.contains(stream); }
