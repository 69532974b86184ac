/*
 * Encodes the whole buffer in one call. LAME is set up for a constant bit rate in joint stereo at
 * the input rate. The interleaved floats are fed to it in chunks of 8192 frames and then flushed.
 * Last, the file's first frame is overwritten with the LAME tag, which LAME can only complete once
 * all audio is encoded.
 */
#include "tools/musicgen/Mp3Encoder.h"

#include <lame/lame.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

void Mp3Encoder::encode(const std::vector<float>& stereo, int sampleRate, int kbps, const std::string& path)
{
    // The deleter calls lame_close, so the encoder is freed on every path, including a throw.
    std::unique_ptr<lame_global_flags, int (*)(lame_global_flags*)> lame(lame_init(), lame_close);
    if (!lame)
        throw std::runtime_error("lame_init failed");
    lame_set_in_samplerate(lame.get(), sampleRate);
    // The same input and output rate keeps LAME from resampling.
    lame_set_out_samplerate(lame.get(), sampleRate);
    lame_set_num_channels(lame.get(), 2);
    lame_set_mode(lame.get(), JOINT_STEREO);
    lame_set_brate(lame.get(), kbps);
    lame_set_quality(lame.get(), 2);
    // Reserves the placeholder frame at the start of the file that is rewritten after the flush.
    lame_set_bWriteVbrTag(lame.get(), 1);
    // No ID3 tag is added to the file.
    lame_set_write_id3tag_automatic(lame.get(), 0);
    if (lame_init_params(lame.get()) < 0)
        throw std::runtime_error("lame_init_params failed");

    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file)
        throw std::runtime_error("cannot write " + path);

    const int chunk = 8192;
    // Room for one chunk's encoded output, 8192 * 5 / 4 + 7200 = 17440 bytes; the flush reuses the
    // same buffer.
    std::vector<unsigned char> out(chunk * 5 / 4 + 7200);
    size_t frames = stereo.size() / 2;
    for (size_t first = 0; first < frames; first += chunk) {
        // The last chunk may be short: 10000 frames are sent as 8192 and then 1808.
        int count = static_cast<int>(std::min<size_t>(chunk, frames - first));
        // count is in frames per channel, so the pointer advances by two floats per frame.
        int written = lame_encode_buffer_interleaved_ieee_float(lame.get(), stereo.data() + first * 2, count,
                                                                out.data(), static_cast<int>(out.size()));
        if (written < 0 ||
            std::fwrite(out.data(), 1, static_cast<size_t>(written), file.get()) != static_cast<size_t>(written))
            throw std::runtime_error("encoding failed");
    }
    int written = lame_encode_flush(lame.get(), out.data(), static_cast<int>(out.size()));
    if (written < 0 ||
        std::fwrite(out.data(), 1, static_cast<size_t>(written), file.get()) != static_cast<size_t>(written))
        throw std::runtime_error("encoding failed");

    // The first frame was a placeholder: overwrite it with the finished LAME tag.
    unsigned char tag[2880];
    size_t tagSize = lame_get_lametag_frame(lame.get(), tag, sizeof tag);
    // With no tag, or one larger than the buffer, the placeholder frame is left as written.
    if (tagSize > 0 && tagSize <= sizeof tag) {
        if (std::fseek(file.get(), 0, SEEK_SET) != 0 || std::fwrite(tag, 1, tagSize, file.get()) != tagSize)
            throw std::runtime_error("cannot write the LAME tag");
    }
    // Flushing here reports buffered write errors while an exception can still be thrown.
    if (std::fflush(file.get()) != 0)
        throw std::runtime_error("cannot write " + path);
}
