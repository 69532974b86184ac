/*
 * Opens an MP3 through libmpg123 with output fixed to signed 16-bit samples, records its rate,
 * channel count and scanned length, and releases the handle on close or destruction.
 */
#include "platform/Mp3File.h"

#include <mpg123.h>

#include "support/RegularFile.h"

Mp3File::~Mp3File() { close(); }

bool Mp3File::open(const char* fileName)
{
    close();
    // Initialised once per process; if that fails, every later open fails.
    static const bool libraryReady = mpg123_init() == MPG123_OK;
    if (!libraryReady || !fileName || !Helper::RegularFile::exists(fileName))
        return false;
    int error = MPG123_OK;
    handle = mpg123_new(nullptr, &error);
    if (!handle)
        return false;
    // FUZZY stays off, so seeking is sample-accurate.
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0.0);
    // Every supported rate is allowed, in mono or stereo, only as signed 16-bit.
    mpg123_format_none(handle);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    int encoding = 0;
    if (mpg123_open(handle, fileName) != MPG123_OK ||
        mpg123_getformat2(handle, &rate, &channels, &encoding, 1) != MPG123_OK || mpg123_scan(handle) != MPG123_OK ||
        rate <= 0 || channels <= 0) {
        close();
        return false;
    }
    length = mpg123_length(handle);
    return true;
}

void Mp3File::close()
{
    if (handle) {
        mpg123_close(handle);
        mpg123_delete(handle);
        handle = nullptr;
    }
    // Reset also after a failed open, so getLength reports -1.
    rate = 0;
    channels = 0;
    length = -1;
}
