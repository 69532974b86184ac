#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "flash/FlashAnalyser.h"

// quillmarsh-script flashes: renders the show offscreen at 60 frames a second (or decodes a
// video file), measures how it flashes and reports every stretch that fails or warns, with
// the script entries active then, so the author knows which line to change.
//
//     return FlashReport::run({"--csv", "flashes.csv", "draft.kzml"}, std::cout, std::cerr);
class FlashReport {
public:
    static constexpr int FPS = 60;
    static constexpr const char* USAGE =
        "Usage: quillmarsh-script flashes [--csv OUT] [FILE]\n"
        "       quillmarsh-script flashes [--csv OUT] --video VIDEO\n"
        "\n"
        "flashes  renders the show at 60 fps and reports the stretches where it flashes too much\n"
        "         for viewers with photosensitive epilepsy: more than 6 luminance or red transitions\n"
        "         in a second fail, 4 to 6 warn, warning for more than 4 s within 5 s fails;\n"
        "         exit 0 when nothing fails, 1 when something does, 2 when it can not run\n"
        "         (check does not render, so it leaves this to flashes)\n"
        "FILE     the script, script.kzml in the current folder by default (else the one in\n"
        "         quillmarsh.rar there, else the installed show's, as the player finds it); the\n"
        "         pictures are read beside it\n"
        "  --csv OUT      also write the values of every frame to OUT\n"
        "  --video VIDEO  analyse a video file instead of rendering the show\n";

    // A run of frames at the warning level or worse, of one kind; runs less than a second apart
    // make one stretch.
    struct Stretch {
        bool red = false;
        FlashResult worst = FLASH_PASS;
        int mostTransitions = 0;
        long firstFrame = 0;
        long lastFrame = 0;
        double from = 0.0;
        double to = 0.0;
    };

    // args: the words after "flashes". Returns the exit code.
    static int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

    // The stretches of both kinds, luminance first, each in time order.
    static std::vector<Stretch> stretches(const std::vector<FlashAnalyser::Frame>& frames);
    static const char* resultName(FlashResult result);
    // The per-frame table: a header line, then one line per frame.
    static std::string csv(const std::vector<FlashAnalyser::Frame>& frames);
};
