#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// The exporter's command line: conventional long options (paths hold slashes, so the player's
// slash switches would not do), checked at once so that a bad value never costs a render.
class ExportOptions {
public:
    // A bad command line; the message names the option and the value.
    class UsageError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    static constexpr int DEFAULT_FPS = 60;
    static constexpr int DEFAULT_WIDTH = 1920;
    static constexpr int DEFAULT_HEIGHT = 1080;
    // Pixel art scaled up: flat colour and hard edges. x264's animation tuning (stronger
    // deblocking of flat areas, more reference frames, lighter psychovisual tricks) and a CRF two
    // steps below its usual 18 keep every frame of the show far above 35 dB luma PSNR at 720p
    // and 1080p (bench/export_quality.cpp) at a few percent more time; 4:2:0 stays, so every
    // player plays the file.
    static constexpr int DEFAULT_CRF = 16;
    // The slowest preset that exports the show at 1080p60 within twice its length on two cores.
    static constexpr const char* DEFAULT_PRESET = "superfast";
    static constexpr const char* DEFAULT_TUNE = "animation";
    static constexpr int MAX_FPS = 240;
    static constexpr int MAX_SIDE = 8192;
    // x264's presets, fastest first.
    static const std::vector<std::string>& presets();
    // x264's tunings for this kind of picture, "none" for none.
    static const std::vector<std::string>& tunes();

    // Parses args (without the program name); throws UsageError.
    static ExportOptions parse(const std::vector<std::string>& args);
    // The --help text.
    static std::string usage();

    bool help = false;
    bool version = false;
    // Empty: the working directory, as the player reads it.
    std::string dataDir;
    std::string output;
    // "mp4" or "matroska", from OUTPUT's extension; empty with --frames.
    std::string container;
    std::string framesDir;
    int fps = DEFAULT_FPS;
    int width = DEFAULT_WIDTH;
    int height = DEFAULT_HEIGHT;
    double from = 0.0;
    // Unset: the end of the script.
    std::optional<double> to;
    int crf = DEFAULT_CRF;
    std::string preset = DEFAULT_PRESET;
    std::string tune = DEFAULT_TUNE;
    bool force = false;
    // Flashes softened as the player's /gentle does.
    bool gentle = false;
};
