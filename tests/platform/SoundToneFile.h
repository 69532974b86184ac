#pragma once

// Makes short MP3 files for sound tests: a sine tone, optionally after a stretch of silence,
// written as WAV and encoded by the lame command (run directly, no shell).

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/common/RunProgram.h"
#include "tests/common/ScratchFolder.h"

namespace SoundToneFile {

struct Tone {
    int rate = 44100;
    int channels = 2;
    double seconds = 3.0;
    double frequency = 441.0;
    // Silence before the tone starts.
    double onset = 0.0;
    int amplitude = 12000;
};

inline void putLe(std::vector<unsigned char>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

inline bool writeWav(const std::string& path, const Tone& tone)
{
    int64_t frames = static_cast<int64_t>(std::llround(tone.seconds * tone.rate));
    int64_t silent = static_cast<int64_t>(std::llround(tone.onset * tone.rate));
    uint32_t dataBytes = static_cast<uint32_t>(frames * tone.channels * 2);
    std::vector<unsigned char> out;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    putLe(out, 36 + dataBytes, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    putLe(out, 16, 4);
    putLe(out, 1, 2);
    putLe(out, static_cast<uint32_t>(tone.channels), 2);
    putLe(out, static_cast<uint32_t>(tone.rate), 4);
    putLe(out, static_cast<uint32_t>(tone.rate * tone.channels * 2), 4);
    putLe(out, static_cast<uint32_t>(tone.channels * 2), 2);
    putLe(out, 16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    putLe(out, dataBytes, 4);
    for (int64_t i = 0; i < frames; ++i) {
        double value = 0.0;
        if (i >= silent)
            value =
                tone.amplitude * std::sin(2.0 * M_PI * tone.frequency * static_cast<double>(i - silent) / tone.rate);
        auto sample = static_cast<int16_t>(std::lround(value));
        for (int c = 0; c < tone.channels; ++c)
            putLe(out, static_cast<uint16_t>(sample), 2);
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool ok = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    return std::fclose(file) == 0 && ok;
}

inline bool runLame(const std::string& wav, const std::string& mp3, int channels)
{
    return runProgram({"lame", "--quiet", "-b", "128", "-m", channels == 1 ? "m" : "s", wav, mp3});
}

// Inserts `count` silent MPEG-2 Layer III frames of 22050 Hz mono (104 bytes each: a header
// and empty side information) into an MPEG-1 Layer III file at the first frame boundary at or
// after `seconds`: a few hundred bytes of damage that the decoder takes for a change of rate
// and channels, and back. False when the file can not be read or walked frame by frame.
inline bool insertForeignFrames(const std::string& path, double seconds, int count = 5)
{
    std::vector<unsigned char> bytes;
    {
        FILE* file = std::fopen(path.c_str(), "rb");
        if (!file)
            return false;
        unsigned char buffer[65536];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + got);
        std::fclose(file);
    }
    size_t pos = 0;
    if (bytes.size() >= 10 && bytes[0] == 'I' && bytes[1] == 'D' && bytes[2] == '3')
        pos = 10 + ((bytes[6] & 0x7Fu) << 21 | (bytes[7] & 0x7Fu) << 14 | (bytes[8] & 0x7Fu) << 7 | (bytes[9] & 0x7Fu));
    static const int kbps[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static const int rates[4] = {44100, 48000, 32000, 0};
    int64_t samples = 0;
    while (true) {
        if (pos + 4 > bytes.size() || bytes[pos] != 0xFF || (bytes[pos + 1] & 0xFE) != 0xFA)
            return false; // not an MPEG-1 Layer III frame here
        int rate = rates[(bytes[pos + 2] >> 2) & 3];
        int bitrate = kbps[bytes[pos + 2] >> 4];
        if (rate == 0 || bitrate == 0)
            return false;
        if (static_cast<double>(samples) / rate >= seconds)
            break;
        pos += static_cast<size_t>(144 * bitrate * 1000 / rate + ((bytes[pos + 2] >> 1) & 1));
        samples += 1152;
    }
    std::vector<unsigned char> frame(104, 0);
    frame[0] = 0xFF;
    frame[1] = 0xF3; // MPEG-2, Layer III, no CRC
    frame[2] = 0x40; // 32 kbit/s, 22050 Hz
    frame[3] = 0xC0; // mono
    for (int i = 0; i < count; ++i)
        bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(pos), frame.begin(), frame.end());
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

// A fresh directory under the system's temporary directory, removed with its files.
class TempDir {
    ScratchFolder folder;

public:
    // Encodes a tone into `name` in this directory; the full path, or "" on failure.
    std::string makeMp3(const std::string& name, const Tone& tone) const
    {
        std::string wav = path + "/" + name + ".wav";
        std::string mp3 = path + "/" + name;
        if (!writeWav(wav, tone) || !runLame(wav, mp3, tone.channels))
            return "";
        return mp3;
    }

    const std::string path = folder.path();
};

} // namespace SoundToneFile
