// Decodes the input as an MP3 file, as the music stream does: open at an output rate chosen
// by the first byte (so the converter runs too), read it to the end in stream-sized blocks,
// then seek to a few places and read again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/ScratchFile.h"
#include "platform/sdl/SoundDecoder.h"

namespace {

ScratchFile scratch("mp3");

// Reads more than this many blocks only measure the library's speed.
constexpr int MAX_BLOCKS = 4096;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const int rates[] = {44100, 48000, 22050, 8000};
    const int rate = rates[data[0] & 3];
    const std::string& path = scratch.write(data + 1, size - 1);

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
    scratch.remove();
    return 0;
}
