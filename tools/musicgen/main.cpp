// musicgen: renders the demo's soundtrack to an MP3 and writes the beat times it used.
#include <cstdio>
#include <exception>
#include <fstream>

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
        std::printf("musicgen: rendering %.1f s of music\n", song.getDuration());
        const std::vector<float>& samples = song.render();
        std::printf("musicgen: encoding %s\n", argv[1]);
        Mp3Encoder::encode(samples, Song::SAMPLE_RATE, 192, argv[1]);
        std::ofstream beats(argv[2], std::ios::binary);
        beats << song.beatsText();
        if (!beats)
            throw std::runtime_error(std::string("cannot write ") + argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "musicgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
