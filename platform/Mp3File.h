#pragma once

struct mpg123_handle_struct;

// An MP3 file opened with libmpg123 the one way the show decodes it, natively and in the browser:
// gapless (the encoder's delay and padding dropped, so position 0 is the first sample it was
// given), quiet, signed 16-bit at the file's own rate and channel count, scanned for its exact
// length. Owns the library's handle.
class Mp3File {
public:
    Mp3File() = default;
    ~Mp3File();
    Mp3File(const Mp3File&) = delete;
    Mp3File& operator=(const Mp3File&) = delete;

    // False when the name is no regular file (the library would wait for ever on a FIFO and read
    // a device without end) or holds no MP3 audio; a file open before is closed either way.
    bool open(const char* fileName);
    void close();

    mpg123_handle_struct* get() const { return handle; }
    // The first frame's format and the length in samples at that rate (-1 when unknown).
    long getRate() const { return rate; }
    int getChannels() const { return channels; }
    long long getLength() const { return length; }

private:
    mpg123_handle_struct* handle = nullptr;
    long rate = 0;
    int channels = 0;
    long long length = -1;
};
