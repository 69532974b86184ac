// musicgen: renders the demo's soundtrack to an MP3 and writes the beat times it used.
#include <cstdio>
#include <exception>
#include <fstream>

#include "tools/musicgen/LoudnessMeter.h"
#include "tools/musicgen/Mp3Encoder.h"
#include "tools/musicgen/Song.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: musicgen <out.mp3> <beats.txt>\n");
        return 1;
    }
    try {
        Song song;
        // getDuration needs no rendering, so the length is printed before the slow render call.
        std::printf("musicgen: rendering %.1f s of music\n", song.getDuration());
        const std::vector<float>& samples = song.render();
        const LoudnessMeter meter(Song::SAMPLE_RATE);
        // Positions and counts passed to the meter are in stereo frames: samples is interleaved,
        // so samples.size() / 2 covers the whole song.
        std::printf("musicgen: %.1f LUFS integrated, sample peak %.2f dBFS\n", meter.integrated(samples),
                    LoudnessMeter::samplePeakDb(samples, 0, samples.size() / 2));
        for (const Song::Section& section : song.getSections()) {
            // Section bounds come from barTime: at 120 BPM, a section starting at bar 8 begins at
            // 16 s, which is frame 705600.
            const size_t first = static_cast<size_t>(Song::barTime(section.firstBar) * Song::SAMPLE_RATE);
            const size_t count = static_cast<size_t>(Song::barTime(section.bars) * Song::SAMPLE_RATE);
            std::printf("musicgen:   %-7s %6.1f s  %6.1f LUFS  peak %6.1f dBFS\n", section.name.c_str(),
                        Song::barTime(section.firstBar), meter.integrated(samples, first, count),
                        LoudnessMeter::samplePeakDb(samples, first, count));
        }
        std::printf("musicgen: encoding %s\n", argv[1]);
        Mp3Encoder::encode(samples, Song::SAMPLE_RATE, 192, argv[1]);
        std::ofstream beats(argv[2], std::ios::binary);
        beats << song.beatsText();
        // Checked after writing, so a failed open and a failed write both throw; the catch below
        // turns any std::exception into exit status 1.
        if (!beats)
            throw std::runtime_error(std::string("cannot write ") + argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "musicgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
