/*
 * Decodes an MP3 with libmpg123 into interleaved 16-bit samples in steps, then hands the whole
 * song to the page at once and drops its own copy. Playing, pausing and the clock then all go
 * through WebPage's audio calls. load() comes first, and decode() is called until it returns true.
 * play() finishes any decoding still left. The handle lives only from load() until decoding ends
 * or fails.
 */
#include "platform/web/WebMusic.h"

#include <mpg123.h>

#include "platform/web/WebPage.h"
#include "support/Exception.h"

using Helper::Exception;

WebMusic::~WebMusic() { close(); }

void WebMusic::close()
{
    if (handle) {
        mpg123_close(handle);
        mpg123_delete(handle);
        handle = nullptr;
    }
}

void WebMusic::load(const std::string& song)
{
    close();
    name = song;
    loaded = false;
    samples.clear();
    // Static, so the library is set up once, on the first load. A failed setup makes every later
    // load fail too.
    static const bool ready = mpg123_init() == MPG123_OK;
    int error = MPG123_OK;
    handle = ready ? mpg123_new(nullptr, &error) : nullptr;
    if (!handle)
        throw Exception("Could not load the song %s", name.c_str());
    // As the native decoder: gapless, quiet, 16-bit at the file's own rate and channels.
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0.0);
    // Clears every accepted output format, then accepts signed 16-bit, mono or stereo, at each
    // rate the library lists, so the decoder gives only that encoding.
    mpg123_format_none(handle);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    int encoding = 0;
    if (mpg123_open(handle, name.c_str()) != MPG123_OK ||
        mpg123_getformat2(handle, &rate, &channels, &encoding, 1) != MPG123_OK || mpg123_scan(handle) != MPG123_OK) {
        close();
        throw Exception("Could not load the song %s", name.c_str());
    }
    const off_t length = mpg123_length(handle);
    // Reserves room for the whole song when its length is known: 3,000,000 frames in stereo
    // reserve 6,000,000 samples.
    if (length > 0)
        samples.reserve(static_cast<size_t>(length) * static_cast<size_t>(channels));
}

bool WebMusic::decode(int64_t frames)
{
    if (loaded)
        return true;
    if (!handle)
        throw Exception("Music::play; No song loaded");
    // The buffer holds frames times channels times 2 bytes, so a step of 44100 stereo frames takes
    // 176,400 bytes.
    std::vector<unsigned char> buffer(static_cast<size_t>(frames) * static_cast<size_t>(channels) * 2);
    size_t done = 0;
    const int status = mpg123_read(handle, buffer.data(), buffer.size(), &done);
    const size_t old = samples.size();
    // done counts bytes and each sample is 2 bytes, so the store grows by done / 2 samples, even
    // when the read ended with another status.
    samples.resize(old + done / 2);
    std::copy(buffer.data(), buffer.data() + done, reinterpret_cast<unsigned char*>(samples.data() + old));
    // MPG123_OK means more is to come. Any other status, including the end of the file, ends
    // decoding here.
    if (status == MPG123_OK)
        return false;
    close();
    // A damaged file stops decoding early; one that gave nothing is no song.
    if (samples.empty())
        throw Exception("Could not load the song %s", name.c_str());
    // The page is told frames: the sample count divided by the channels.
    WebPage::audioLoad(samples.data(), static_cast<int64_t>(samples.size() / static_cast<size_t>(channels)), channels,
                       static_cast<int>(rate));
    // Once the page has the samples, this copy is dropped, and later decode() calls return true at
    // once.
    samples = {};
    loaded = true;
    return true;
}

void WebMusic::play()
{
    if (!loaded && !handle)
        throw Exception("Music::play; No song loaded");
    // Play before the decoding was through: the rest is decoded now.
    while (!decode(1 << 20)) {
    }
    paused = false;
    WebPage::audioPlay();
}

void WebMusic::pause()
{
    if (!loaded)
        throw Exception("Music::pause; No song loaded");
    if (paused)
        throw Exception("Music::pause; Already paused");
    WebPage::audioStop();
    paused = true;
}

void WebMusic::setTimer(float seconds)
{
    if (!loaded)
        throw Exception("Music::setTimer; No song loaded");
    const double milliseconds = static_cast<double>(seconds) * 1000.0;
    // The negated form also refuses NaN, and the upper bound keeps the cast to int in range. 2.5
    // seconds gives 2500.
    if (!(milliseconds >= 0.0 && milliseconds < 2147483647.0))
        throw Exception("Music::setTimer; Could not set time to %2.2f", static_cast<double>(seconds));
    WebPage::audioSetTime(static_cast<int>(milliseconds));
}

double WebMusic::getTimer()
{
    if (!loaded)
        throw Exception("Music::getTimer; No song loaded");
    // The page's clock is in whole milliseconds, so 2500 comes back as 2.5 seconds.
    return WebPage::audioGetTime() * 0.001;
}
