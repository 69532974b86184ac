// Decodes the input as an MP3 file, as the music stream does: open at an output rate chosen
// by the first byte (so the converter runs too), read it to the end in stream-sized blocks,
// then seek to a few places and read again.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/SoundDecoder.h"

namespace {

// One name per process; written for every input and removed after it, since libFuzzer ends
// without running exit handlers.
const std::string& songPath()
{
    static const std::string path = [] {
        char name[] = "/tmp/quill-fuzz-mp3-XXXXXX";
        int fd = mkstemp(name);
        if (fd < 0)
            std::abort();
        close(fd);
        return std::string(name);
    }();
    return path;
}

// Reads more than this many blocks only measure the library's speed.
constexpr int MAX_BLOCKS = 4096;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const int rates[] = {44100, 48000, 22050, 8000};
    const int rate = rates[data[0] & 3];
    const std::string& path = songPath();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        std::abort();
    if (size > 1 && std::fwrite(data + 1, 1, size - 1, file) != size - 1)
        std::abort();
    std::fclose(file);

    SoundDecoder decoder;
    if (decoder.open(path.c_str(), rate)) {
        int16_t block[512 * 2];
        int blocks = 0;
        int64_t frames = 0;
        for (int got; blocks < MAX_BLOCKS && (got = decoder.read(block, 512)) > 0; ++blocks) {
            // A short read is the end: nothing may follow it.
            if (got < 512 && decoder.read(block, 512) != 0)
                __builtin_trap();
            frames += got;
        }
        if (blocks < MAX_BLOCKS && !decoder.atEnd())
            __builtin_trap();
        const int64_t length = decoder.getLengthMilliseconds();
        for (int64_t at : {length / 2, length, int64_t{0}, length + 1000}) {
            decoder.seek(at);
            decoder.read(block, 512);
        }
        (void)frames;
    }
    std::remove(path.c_str());
    return 0;
}
