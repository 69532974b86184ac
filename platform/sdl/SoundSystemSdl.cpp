#include "platform/sdl/SoundSystemSdl.h"

#include <algorithm>
#include <cstring>

#include "platform/sdl/SdlError.h"
#include "platform/sdl/SoundDecoder.h"
#include "platform/sdl/SoundStreamSdl.h"
#include "support/Log.h"

using Helper::log;

SoundSystemSdl::SoundSystemSdl() = default;

SoundSystemSdl::~SoundSystemSdl() { shutdown(); }

bool SoundSystemSdl::init(int mixRate)
{
    if (device)
        return true;
    if (mixRate <= 0)
        return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return sdlFailed("SDL_InitSubSystem(audio)");
    const char* driver = SDL_GetCurrentAudioDriver();
    paced = driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "disk") == 0);
    SDL_AudioSpec wanted;
    SDL_zero(wanted);
    wanted.freq = mixRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    // Without hardware to feed, shorter buffers only shorten the wait for a seek to be heard.
    wanted.samples = paced ? BUFFER_FRAMES / 2 : BUFFER_FRAMES;
    wanted.callback = &SoundSystemSdl::callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained;
    // No changes allowed: SDL converts to whatever the hardware takes, so the callback always
    // works at the mixing rate.
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (!device) {
        sdlFailed("SDL_OpenAudioDevice");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    rate = obtained.freq;
    bufferFrames = obtained.samples;
    sums.assign(static_cast<size_t>(bufferFrames) * 2, 0);
    pacingStarted = false;
    log("SoundSystemSdl::init()", "%s at %d Hz, %d frames a buffer", driver ? driver : "?", rate, bufferFrames);
    SDL_PauseAudioDevice(device, 0);
    return true;
}

SoundSystem::Stream SoundSystemSdl::openStream(const char* fileName)
{
    if (!device || !fileName)
        return NO_STREAM;
    auto decoder = std::make_unique<SoundDecoder>();
    if (!decoder->open(fileName, rate))
        return NO_STREAM;
    auto stream = std::make_unique<SoundStreamSdl>(std::move(decoder), rate);
    Stream handle = nextStream++;
    SDL_LockAudioDevice(device);
    mixing.push_back(stream.get());
    SDL_UnlockAudioDevice(device);
    streams[handle] = std::move(stream);
    return handle;
}

SoundStreamSdl* SoundSystemSdl::find(Stream stream) const
{
    auto entry = streams.find(stream);
    return entry == streams.end() ? nullptr : entry->second.get();
}

bool SoundSystemSdl::play(Stream stream)
{
    SoundStreamSdl* found = find(stream);
    if (!found)
        return false;
    found->play();
    return true;
}

bool SoundSystemSdl::stop(Stream stream)
{
    SoundStreamSdl* found = find(stream);
    if (!found)
        return false;
    found->stop();
    return true;
}

bool SoundSystemSdl::setTime(Stream stream, int milliseconds)
{
    SoundStreamSdl* found = find(stream);
    return found && found->setTime(milliseconds);
}

int SoundSystemSdl::getTime(Stream stream)
{
    SoundStreamSdl* found = find(stream);
    return found ? found->getTime() : 0;
}

int SoundSystemSdl::getLength(Stream stream)
{
    SoundStreamSdl* found = find(stream);
    return found ? found->getLengthMilliseconds() : 0;
}

bool SoundSystemSdl::close(Stream stream)
{
    auto entry = streams.find(stream);
    if (entry == streams.end())
        return false;
    SDL_LockAudioDevice(device);
    mixing.erase(std::remove(mixing.begin(), mixing.end(), entry->second.get()), mixing.end());
    SDL_UnlockAudioDevice(device);
    streams.erase(entry);
    return true;
}

void SoundSystemSdl::shutdown()
{
    if (!device)
        return;
    // The callback stops before the streams it reads go away.
    SDL_CloseAudioDevice(device);
    device = 0;
    mixing.clear();
    streams.clear();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    log("SoundSystemSdl::shutdown()", "Audio closed");
}

void SDLCALL SoundSystemSdl::callback(void* self, Uint8* data, int length)
{
    auto* system = static_cast<SoundSystemSdl*>(self);
    int16_t* out = reinterpret_cast<int16_t*>(data);
    int frames = length / 4;
    while (frames > 0) {
        int part = std::min(frames, system->bufferFrames);
        system->mix(out, part);
        out += part * 2;
        frames -= part;
    }
}

void SoundSystemSdl::mix(int16_t* out, int frames)
{
    int64_t time = SoundStreamSdl::now();
    int latency = bufferFrames;
    int late = 0;
    int sounding = frames;
    // On hardware the position may not outrun the sound handed over by more than a buffer;
    // paced output has no sound card to fall silent, so a late callback must not stop it.
    int slack = paced ? rate / 4 : frames;
    if (paced) {
        // Frames due by now on a real-time clock, against frames handed over so far.
        if (!pacingStarted) {
            pacingStarted = true;
            pacingStart = time;
            pacedFrames = 0;
        }
        int64_t due = (time - pacingStart) * rate / 1000000000;
        int64_t ahead = pacedFrames - due;
        if (ahead < -static_cast<int64_t>(rate) / 2) {
            // A stall of over half a second counts as a pause of the output, as on hardware.
            pacingStart = time - pacedFrames * 1000000000 / rate;
            ahead = 0;
        }
        if (ahead < 0) {
            late = static_cast<int>(-ahead);
            pacedFrames += late;
            ahead = 0;
        }
        latency = static_cast<int>(std::min<int64_t>(ahead, frames));
        // Hand over only what keeps the output one buffer ahead of the real-time clock.
        sounding = frames - latency;
        pacedFrames += sounding;
    }
    std::fill(sums.begin(), sums.begin() + frames * 2, 0);
    for (SoundStreamSdl* stream : mixing)
        stream->mixInto(sums.data(), sounding, time, latency, late, slack);
    for (int i = 0; i < frames * 2; ++i)
        out[i] = static_cast<int16_t>(std::clamp(sums[static_cast<size_t>(i)], -32768, 32767));
}
