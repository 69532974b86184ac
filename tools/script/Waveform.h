#pragma once

#include <string>
#include <vector>

// The loudness outline of a song for drawing: the peak level (0..1) of each of a number of
// equal slices of time, from the MP3 decoded by the player's own decoder.
class Waveform {
public:
    // Peaks of `columns` slices of `secondsPerColumn` each from the start of the song; slices
    // past its end are 0. Empty when the file can not be opened as MP3.
    static std::vector<float> peaks(const std::string& mp3File, int columns, double secondsPerColumn);
    // The song's length in seconds; negative when it can not be opened.
    static double length(const std::string& mp3File);
};
