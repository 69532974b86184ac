#include "platform/web/SoundSystemWeb.h"

#include <algorithm>
#include <memory>

#include <mpg123.h>

#include "platform/web/WebPage.h"
#include "support/Exception.h"

SoundSystemWeb::~SoundSystemWeb() { shutdown(); }

bool SoundSystemWeb::init(int /*mixRate*/)
{
    // The page's audio context runs at 44100 Hz and resamples the song's own rate.
    return true;
}

bool SoundSystemWeb::preload(const char* fileName)
{
    auto opened = std::make_unique<Mp3File>();
    if (!opened->open(fileName))
        return false;
    // One song at a time: a new one replaces the one the page holds.
    mp3 = std::move(opened);
    name = fileName;
    rate = mp3->getRate();
    channels = mp3->getChannels();
    decoded = false;
    samples.clear();
    const long long length = mp3->getLength();
    lengthFrames = length;
    lengthMilliseconds = length > 0 ? static_cast<int>(length * 1000 / rate) : 0;
    if (length > 0)
        samples.reserve(static_cast<size_t>(length) * static_cast<size_t>(channels));
    return true;
}

SoundSystem::Stream SoundSystemWeb::openStream(const char* fileName)
{
    // The same song again (the page's launcher shown anew) is what was decoded already.
    const bool known = name == fileName && (mp3 || decoded);
    if (!known && !preload(fileName))
        return NO_STREAM;
    open = true;
    WebPage::audioStop();
    WebPage::audioSetTime(0);
    return THE_STREAM;
}

bool SoundSystemWeb::decode(int64_t frames)
{
    if (decoded || !mp3)
        return true;
    // Straight onto the end of the samples, through no buffer of its own.
    const size_t old = samples.size();
    samples.resize(old + static_cast<size_t>(frames) * static_cast<size_t>(channels));
    size_t done = 0;
    const int status = mpg123_read(mp3->get(), reinterpret_cast<unsigned char*>(samples.data() + old),
                                   (samples.size() - old) * 2, &done);
    samples.resize(old + done / 2);
    if (status == MPG123_OK) {
        const size_t framesDone = samples.size() / static_cast<size_t>(channels);
        if (lengthFrames > 0)
            WebPage::audioProgress(static_cast<double>(framesDone) / static_cast<double>(lengthFrames));
        return false;
    }
    mp3.reset();
    // A damaged file stops decoding early; one that gave nothing is no song.
    if (samples.empty())
        throw Helper::Exception("Could not load the song %s", name.c_str());
    const int64_t total = static_cast<int64_t>(samples.size() / static_cast<size_t>(channels));
    lengthMilliseconds = static_cast<int>(total * 1000 / rate);
    WebPage::audioLoad(samples.data(), total, channels, static_cast<int>(rate));
    samples = {};
    decoded = true;
    return true;
}

bool SoundSystemWeb::play(Stream stream)
{
    if (stream != THE_STREAM || !open)
        return false;
    // Played before the decoding was through: the rest is decoded now.
    while (!decode(int64_t{1} << 20)) {
    }
    WebPage::audioPlay();
    return true;
}

bool SoundSystemWeb::stop(Stream stream)
{
    if (stream != THE_STREAM || !open)
        return false;
    WebPage::audioStop();
    return true;
}

bool SoundSystemWeb::setTime(Stream stream, int milliseconds)
{
    if (stream != THE_STREAM || !open || milliseconds < 0)
        return false;
    WebPage::audioSetTime(lengthMilliseconds > 0 ? std::min(milliseconds, lengthMilliseconds) : milliseconds);
    return true;
}

int SoundSystemWeb::getTime(Stream stream) { return stream == THE_STREAM && open ? WebPage::audioGetTime() : 0; }

int SoundSystemWeb::getLength(Stream stream) { return stream == THE_STREAM && open ? lengthMilliseconds : 0; }

bool SoundSystemWeb::close(Stream stream)
{
    if (stream != THE_STREAM || !open)
        return false;
    WebPage::audioStop();
    // The song stays with the page (and its decoding goes on) for the next show.
    open = false;
    return true;
}

void SoundSystemWeb::shutdown()
{
    if (open)
        close(THE_STREAM);
}
