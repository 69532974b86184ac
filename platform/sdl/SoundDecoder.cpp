#include "platform/sdl/SoundDecoder.h"

#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <mpg123.h>

#include "platform/sdl/SdlError.h"
#include "support/Log.h"

using Helper::log;

namespace {

constexpr int OUTPUT_CHANNELS = 2;
constexpr int OUTPUT_FRAME_BYTES = OUTPUT_CHANNELS * 2;
// Bytes decoded at a time when the output needs converting: SDL's converter loses less of
// the tail on flush when it is fed in small pieces.
constexpr size_t DECODE_CHUNK = 4608;
// Turns of a read that may pass without sound before the stream counts as ended.
constexpr int MAX_IDLE_TURNS = 1000;

} // namespace

SoundDecoder::~SoundDecoder() { close(); }

bool SoundDecoder::open(const char* fileName, int rate)
{
    close();
    if (!mp3.open(fileName)) {
        if (fileName)
            log("SoundDecoder::open()", "Could not open %s", fileName);
        return false;
    }
    outputRate = rate;
    if (mp3.getLength() < 0 || !configure(mp3.getRate(), mp3.getChannels())) {
        close();
        return false;
    }
    lengthSamples = mp3.getLength();
    positionRate = sourceRate;
    lengthMilliseconds = lengthSamples * 1000 / positionRate;
    outputLength = lengthSamples * outputRate / positionRate;
    outputFrame = 0;
    finished = false;
    log("SoundDecoder::open()", "%s: %ld Hz, %d channels, %lld ms", fileName, mp3.getRate(), mp3.getChannels(),
        static_cast<long long>(lengthMilliseconds));
    return true;
}

void SoundDecoder::close()
{
    if (converter) {
        SDL_FreeAudioStream(converter);
        converter = nullptr;
    }
    mp3.close();
    sourceRate = 0;
    sourceChannels = 0;
    positionRate = 0;
    lengthSamples = 0;
    lengthMilliseconds = 0;
    outputLength = 0;
    outputFrame = 0;
    finished = true;
}

bool SoundDecoder::configure(long rate, int channels)
{
    if (rate <= 0 || (channels != 1 && channels != 2))
        return false;
    if (rate == sourceRate && channels == sourceChannels)
        return true;
    if (converter) {
        SDL_FreeAudioStream(converter);
        converter = nullptr;
    }
    sourceRate = static_cast<int>(rate);
    sourceChannels = channels;
    if (outputRate == 0 || (sourceRate == outputRate && sourceChannels == OUTPUT_CHANNELS))
        return true;
    converter = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(sourceChannels), sourceRate, AUDIO_S16SYS,
                                   OUTPUT_CHANNELS, outputRate);
    if (!converter) {
        return sdlFailed("SDL_NewAudioStream");
    }
    decoded.resize(DECODE_CHUNK);
    return true;
}

bool SoundDecoder::seek(int64_t milliseconds)
{
    if (!mp3.get())
        return false;
    milliseconds = std::clamp<int64_t>(milliseconds, 0, lengthMilliseconds);
    if (converter)
        SDL_AudioStreamClear(converter);
    int64_t sample = milliseconds * positionRate / 1000;
    outputFrame = sample * outputRate / positionRate;
    if (sample >= lengthSamples) {
        finished = true;
        return true;
    }
    finished = mpg123_seek(mp3.get(), static_cast<off_t>(sample), SEEK_SET) < 0;
    return !finished;
}

int SoundDecoder::read(int16_t* out, int frames)
{
    if (!mp3.get() || frames <= 0)
        return 0;
    int written = 0;
    // A format change ends a direct read when converting starts, and a converted one when it
    // stops; decoding goes on in the other kind, so only the end of the file (or an error the
    // library can not get past) makes a read short. A turn without sound is a format change;
    // a library stuck giving neither sound nor an end must still not hold the caller forever.
    int idleTurns = 0;
    while (written < frames && !drained()) {
        int16_t* to = out + written * OUTPUT_CHANNELS;
        int got = converter ? readConverted(to, frames - written) : readDirect(to, frames - written);
        written += got;
        idleTurns = got > 0 ? 0 : idleTurns + 1;
        if (idleTurns > MAX_IDLE_TURNS) {
            log("SoundDecoder::read()", "Decoding stopped: no sound after %d format changes", MAX_IDLE_TURNS);
            finished = true;
            if (converter)
                SDL_AudioStreamClear(converter);
        }
    }
    // SDL's converter can keep back the last few milliseconds on flush: the missing tail is
    // made up with silence, so the sound ends exactly at the length.
    if (finished && written < frames && outputFrame + written < outputLength) {
        int pad = static_cast<int>(std::min<int64_t>(frames - written, outputLength - outputFrame - written));
        std::fill(out + written * OUTPUT_CHANNELS, out + (written + pad) * OUTPUT_CHANNELS, int16_t{0});
        written += pad;
    }
    outputFrame += written;
    return written;
}

bool SoundDecoder::drained() const
{
    return finished && (!converter || SDL_AudioStreamAvailable(converter) < OUTPUT_FRAME_BYTES);
}

bool SoundDecoder::atEnd() const { return !mp3.get() || (drained() && outputFrame >= outputLength); }

int SoundDecoder::readDirect(int16_t* out, int frames)
{
    int written = 0;
    while (written < frames && !finished && !converter) {
        size_t done = 0;
        int status = mpg123_read(mp3.get(), reinterpret_cast<unsigned char*>(out + written * OUTPUT_CHANNELS),
                                 static_cast<size_t>(frames - written) * OUTPUT_FRAME_BYTES, &done);
        written += static_cast<int>(done / OUTPUT_FRAME_BYTES);
        handleStatus(status);
    }
    return written;
}

int SoundDecoder::readConverted(int16_t* out, int frames)
{
    int written = 0;
    while (written < frames && converter) {
        int available = SDL_AudioStreamAvailable(converter) / OUTPUT_FRAME_BYTES;
        if (available > 0) {
            int wanted = std::min(available, frames - written) * OUTPUT_FRAME_BYTES;
            int got = SDL_AudioStreamGet(converter, out + written * OUTPUT_CHANNELS, wanted);
            if (got <= 0)
                break;
            written += got / OUTPUT_FRAME_BYTES;
            continue;
        }
        if (finished)
            break;
        size_t done = 0;
        int status = mpg123_read(mp3.get(), decoded.data(), decoded.size(), &done);
        if (done > 0 && converter && SDL_AudioStreamPut(converter, decoded.data(), static_cast<int>(done)) != 0)
            finished = true;
        handleStatus(status);
        if (finished && converter)
            SDL_AudioStreamFlush(converter);
    }
    return written;
}

void SoundDecoder::handleStatus(int status)
{
    if (status == MPG123_OK)
        return;
    if (status == MPG123_NEW_FORMAT) {
        long rate = 0;
        int channels = 0;
        int encoding = 0;
        // A rare mid-file format change: what the old converter still held is dropped.
        if (mpg123_getformat2(mp3.get(), &rate, &channels, &encoding, 1) != MPG123_OK || !configure(rate, channels))
            finished = true;
        return;
    }
    if (status != MPG123_DONE)
        log("SoundDecoder::read()", "Decoding stopped: %s", mpg123_plain_strerror(status));
    // The end, or an error the decoder could not resynchronise past: the stream ends here.
    finished = true;
}
