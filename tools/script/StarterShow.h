#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Helper {
class Image32;
} // namespace Helper

// quillmarsh-script new: a starter show that plays as it is. A script of a few entries on the
// beat with notes saying what each does, placeholder pictures for the effects it uses (only
// those: the loading picture, the font and the launcher's pictures are the installed show's),
// and a click-track song at the tempo unless the author brings one.
//
//     StarterShow::Settings settings;
//     settings.tempo = 128;
//     StarterShow::write("myshow", settings);
class StarterShow {
public:
    struct Settings {
        double tempo = 120.0;
        // An MP3 copied in as the show's song; without one a click track is made.
        std::optional<std::filesystem::path> song;
    };
    static constexpr double MIN_TEMPO = 40.0;
    static constexpr double MAX_TEMPO = 300.0;
    // Bars of four beats the script spans (fewer when a song brought is shorter).
    static constexpr int BARS = 8;
    static constexpr int SAMPLE_RATE = 44100;

    // Writes the show into folder, which must be missing or empty; throws Helper::FileException
    // otherwise, and std::invalid_argument for a tempo outside MIN_TEMPO..MAX_TEMPO.
    static void write(const std::filesystem::path& folder, const Settings& settings);

    // The script for bars bars at tempo.
    static std::string script(double tempo, int bars);
    // The click track: an accented click on each bar's first beat, a lighter one on the others,
    // length seconds long; interleaved stereo at SAMPLE_RATE.
    static std::vector<float> clickTrack(double tempo, double length);
    // The pictures written and their contents.
    struct Picture {
        std::string name;
        int width;
        int height;
    };
    static const std::vector<Picture>& pictures();
    static void paint(const Picture& picture, Helper::Image32& image);
};
