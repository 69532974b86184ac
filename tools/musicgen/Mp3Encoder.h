#pragma once

#include <string>
#include <vector>

// Encodes interleaved stereo float samples to an MP3 file with LAME, LAME tag included
// (it records the encoder delay and padding so that players can decode gaplessly).
class Mp3Encoder {
public:
    // Throws std::runtime_error when the encoder or the file fails.
    static void encode(const std::vector<float>& stereo, int sampleRate, int kbps, const std::string& path);
};
