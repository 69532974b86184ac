/*
 * Turns the export tool's command-line words into an ExportOptions and builds its help text from
 * the same limits and name lists. parse hands the words to getopt_long, which accepts long options
 * only, and passes each recognised option to applyOption to check its range and store it. After
 * the loop, --help or --version returns at once. Otherwise parse checks that --to is later than
 * --from, and applyOperands checks the OUTPUT operand. Every rejected input throws a UsageError
 * whose message names the option and the text given.
 */
#include "tools/export/ExportOptions.h"

#include <getopt.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>

namespace {

// The ids start at 256 so none equals a one-character return of getopt_long such as '?' or ':'.
// The error path in parse also uses this to recognise its own options through optopt >= OPT_DATA.
enum OptionId {
    OPT_DATA = 256,
    OPT_FPS,
    OPT_SIZE,
    OPT_FROM,
    OPT_TO,
    OPT_CRF,
    OPT_PRESET,
    OPT_TUNE,
    OPT_FRAMES,
    OPT_FORCE,
    OPT_GENTLE,
    OPT_HELP,
    OPT_VERSION
};

// The flag pointer is null so getopt_long returns the id itself. The all-zero entry ends the
// table.
const option LONG_OPTIONS[] = {
    {"data", required_argument, nullptr, OPT_DATA},     {"fps", required_argument, nullptr, OPT_FPS},
    {"size", required_argument, nullptr, OPT_SIZE},     {"from", required_argument, nullptr, OPT_FROM},
    {"to", required_argument, nullptr, OPT_TO},         {"crf", required_argument, nullptr, OPT_CRF},
    {"preset", required_argument, nullptr, OPT_PRESET}, {"tune", required_argument, nullptr, OPT_TUNE},
    {"frames", required_argument, nullptr, OPT_FRAMES}, {"force", no_argument, nullptr, OPT_FORCE},
    {"help", no_argument, nullptr, OPT_HELP},           {"version", no_argument, nullptr, OPT_VERSION},
    {"gentle", no_argument, nullptr, OPT_GENTLE},       {nullptr, 0, nullptr, 0},
};

using UsageError = ExportOptions::UsageError;

// The whole text must be the number: "60fps" or " 60" is refused rather than half read.
int parseInt(const std::string& option, const std::string& text, int low, int high)
{
    // low and high are both allowed. For example, --fps 0 fails against low 1. A number too large
    // for int makes from_chars report an error, which is refused the same way.
    int value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || value < low || value > high)
        throw UsageError("--" + option + " wants a whole number from " + std::to_string(low) + " to " +
                         std::to_string(high) + ", not '" + text + "'");
    return value;
}

// from_chars accepts forms such as "1e3" (1000 s). isfinite turns away "inf" and "nan".
double parseSeconds(const std::string& option, const std::string& text)
{
    double value = 0.0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value) || value < 0.0)
        throw UsageError("--" + option + " wants a time in seconds, 0 or more, not '" + text + "'");
    return value;
}

// Only ASCII A to Z are changed, and bytes above 127 pass through. This lets ".MP4" match ".mp4".
std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return text;
}

// Joins the names with ", ", for example "none, film, animation".
std::string nameList(const std::vector<std::string>& names)
{
    std::string list;
    for (const std::string& name : names)
        list += (list.empty() ? "" : ", ") + name;
    return list;
}

// A value that must be one of `names` (the x264 presets or tunes).
std::string oneOf(const std::string& option, const std::string& value, const std::vector<std::string>& names)
{
    if (std::find(names.begin(), names.end(), value) == names.end())
        throw UsageError("--" + option + " '" + value + "' is not one of " + nameList(names));
    return value;
}

} // namespace

// Function-local statics are built on the first call and live to program exit, so the returned
// reference stays valid.
const std::vector<std::string>& ExportOptions::tunes()
{
    static const std::vector<std::string> names = {"none", "film", "animation", "grain", "stillimage", "psnr", "ssim"};
    return names;
}

const std::vector<std::string>& ExportOptions::presets()
{
    static const std::vector<std::string> names = {"ultrafast", "superfast", "veryfast", "faster",   "fast",
                                                   "medium",    "slow",      "slower",   "veryslow", "placebo"};
    return names;
}

// The ranges and defaults in the text come from the same constants the parser checks, so the help
// follows any change to them.
std::string ExportOptions::usage()
{
    return "Usage: quillmarsh-export [OPTION]... OUTPUT\n"
           "       quillmarsh-export [OPTION]... --frames DIR\n"
           "Renders the Quillmarsh demo offline, frame by frame, and writes it as an H.264 video with\n"
           "its music (AAC) in OUTPUT, an MP4 (.mp4, .m4v) or Matroska (.mkv) file chosen by the\n"
           "extension, or as numbered PNG pictures. Frame n shows the timeline at FROM + n / FPS,\n"
           "drawn by the same effects as the player; the 512 x 256 picture is scaled crisp to the\n"
           "largest size that fits the frame with its aspect kept, on black. Two runs with the same\n"
           "options write the same bytes.\n"
           "\n"
           "Options:\n"
           "  --data DIR     read the demo's data from DIR: quillmarsh.rar when it lies there,\n"
           "                 else the folder's own files; the music is DIR/quillmarsh.mp3 (a\n"
           "                 folder of the show's own files without it gives silence).\n"
           "                 Default: as the player, the working directory when it holds\n"
           "                 quillmarsh.rar or script.kzml, else the installed data\n"
           "  --fps N        frames per second, 1 to " +
           std::to_string(MAX_FPS) + " (default " + std::to_string(DEFAULT_FPS) +
           ")\n"
           "  --size WxH     frame size in pixels (default " +
           std::to_string(DEFAULT_WIDTH) + "x" + std::to_string(DEFAULT_HEIGHT) +
           "); even numbers for a video, up to " + std::to_string(MAX_SIDE) +
           "\n"
           "  --from S       start S seconds into the show (default 0)\n"
           "  --to S         end S seconds into the show (default: the end of the script)\n"
           "  --crf N        H.264 quality, 0 (lossless) to 51 (worst) (default " +
           std::to_string(DEFAULT_CRF) +
           ")\n"
           "  --preset NAME  H.264 speed against size: " +
           nameList(presets()) +
           "\n"
           "                 (default " +
           DEFAULT_PRESET +
           ")\n"
           "  --tune NAME    H.264 tuning: " +
           nameList(tunes()) + " (default " + DEFAULT_TUNE +
           ")\n"
           "  --frames DIR   write DIR/frame_000000.png, frame_000001.png, ... instead of a video\n"
           "                 (no OUTPUT then; DIR is created when missing)\n"
           "  --force        replace an existing OUTPUT (or existing frames in DIR)\n"
           "  --gentle       soften flashes that would reach four changes of brightness in a second\n"
           "                 (for viewers with photosensitive epilepsy); other frames stay as they are\n"
           "  --help         show this help and exit\n"
           "  --version      show the version and exit\n"
           "\n"
           "The output is written to a hidden temporary file next to it (frames to a hidden folder)\n"
           "and moved into place when complete: an interrupted (Ctrl-C, any signal but KILL) or\n"
           "failed export leaves no partial file and never harms an existing one; what a killed\n"
           "export left (hidden .NAME.part-XXXXXX files and folders) is removed by the next export\n"
           "into the same folder, whatever its name, which says so. Only a regular file is ever\n"
           "replaced: a device or FIFO as OUTPUT is refused. Progress (percent, frames per\n"
           "second, time left) goes to standard error.\n"
           "\n"
           "Exit status: 0 done, 1 the export failed (missing data, unwritable output),\n"
           "2 bad command line, 128 + the signal when interrupted (130 for Ctrl-C).\n";
}

namespace {

// One option getopt_long recognised, with its value ("" for a switch).
void applyOption(ExportOptions& options, int id, const std::string& value)
{
    switch (id) {
    case OPT_DATA:
        // An empty value, as in --data=, is refused rather than taken as the working directory.
        if (value.empty())
            throw UsageError("--data wants a folder");
        options.dataDir = value;
        break;
    case OPT_FPS: options.fps = parseInt("fps", value, 1, ExportOptions::MAX_FPS); break;
    case OPT_SIZE: {
        // The value is split at the first 'x'. "1280x720" gives 1280 and 720, while "1280x720x3"
        // leaves "720x3", which parseInt refuses. Evenness is checked later and only for a video.
        const size_t x = value.find('x');
        if (x == std::string::npos)
            throw UsageError("--size wants WIDTHxHEIGHT such as 1280x720, not '" + value + "'");
        options.width = parseInt("size", value.substr(0, x), 2, ExportOptions::MAX_SIDE);
        options.height = parseInt("size", value.substr(x + 1), 2, ExportOptions::MAX_SIDE);
        break;
    }
    // --from and --to are compared in parse after all options are read, so their order on the line
    // does not matter.
    case OPT_FROM: options.from = parseSeconds("from", value); break;
    case OPT_TO: options.to = parseSeconds("to", value); break;
    case OPT_CRF: options.crf = parseInt("crf", value, 0, 51); break;
    // The name must match exactly, case included.
    case OPT_PRESET: options.preset = oneOf("preset", value, ExportOptions::presets()); break;
    case OPT_TUNE: options.tune = oneOf("tune", value, ExportOptions::tunes()); break;
    case OPT_FRAMES:
        if (value.empty())
            throw UsageError("--frames wants a folder");
        options.framesDir = value;
        break;
    case OPT_FORCE: options.force = true; break;
    case OPT_GENTLE: options.gentle = true; break;
    case OPT_HELP: options.help = true; break;
    case OPT_VERSION: options.version = true; break;
    // Any id not in the table lands here.
    default: throw UsageError("unknown option (see --help)");
    }
}

// The operands after the options: OUTPUT, whose extension picks the container; none with --frames.
void applyOperands(ExportOptions& options, const std::vector<std::string>& positional)
{
    // In frames mode, output and container stay unset and odd frame sizes are allowed.
    if (!options.framesDir.empty()) {
        if (!positional.empty())
            throw UsageError("--frames writes pictures, so no OUTPUT file is given ('" + positional[0] + "')");
        return;
    }
    if (positional.empty())
        throw UsageError("no OUTPUT file given (see --help)");
    if (positional.size() > 1)
        throw UsageError("one OUTPUT file only, not also '" + positional[1] + "'");
    // The container comes from the lowercased extension, so "Show.MKV" gives matroska.
    options.output = positional[0];
    const std::string extension = lower(std::filesystem::path(options.output).extension().string());
    if (extension == ".mp4" || extension == ".m4v")
        options.container = "mp4";
    else if (extension == ".mkv")
        options.container = "matroska";
    else
        throw UsageError("OUTPUT '" + options.output + "' must end in .mp4, .m4v or .mkv");
    // 4:2:0 video halves the colour in both directions, so H.264 wants even sides.
    if (options.width % 2 != 0 || options.height % 2 != 0)
        throw UsageError("--size " + std::to_string(options.width) + "x" + std::to_string(options.height) +
                         ": a video wants even numbers");
}

} // namespace

// args holds the words without the program's own name, so one is put in front as argv[0] for
// getopt_long.
ExportOptions ExportOptions::parse(const std::vector<std::string>& args)
{
    ExportOptions options;
    // storage owns the strings, and argv points into them. getopt_long may reorder the pointers in
    // argv but leaves storage in its given order.
    std::vector<std::string> storage;
    storage.reserve(args.size() + 1);
    storage.emplace_back("quillmarsh-export");
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    argv.reserve(storage.size() + 1);
    for (std::string& arg : storage)
        argv.push_back(arg.data());
    // The null pointer is the usual end of argv.
    argv.push_back(nullptr);

    // getopt keeps its place in globals: start afresh, and say nothing on its own.
    optind = 0;
    opterr = 0;
    const int argc = static_cast<int>(storage.size());
    for (;;) {
        int index = -1;
        // The short-option string is empty, so a single-dash word such as -x comes back as
        // unknown.
        const int id = getopt_long(argc, argv.data(), "", LONG_OPTIONS, &index);
        if (id == -1)
            break;
        if (id == '?' || id == ':') {
            // optind has already moved past the offending word, so it is argv[optind - 1]. It is
            // checked against argc before use.
            const std::string given = optind > 0 && optind <= argc ? argv[optind - 1] : "";
            // A ':' return, or a '?' whose optopt is one of this file's ids, means a known option
            // was given without its value. Anything else is reported as unknown.
            if (id == ':' || (optopt != 0 && optopt >= OPT_DATA))
                throw UsageError("option '" + given + "' wants a value");
            throw UsageError("unknown option '" + given + "' (see --help)");
        }
        // Switches have no optarg and are passed an empty string.
        applyOption(options, id, optarg ? optarg : "");
    }
    // Returning here means --help or --version works without an OUTPUT and skips the remaining
    // checks.
    if (options.help || options.version)
        return options;

    // getopt_long moved the operands to the end of argv (not of storage).
    const std::vector<std::string> positional(argv.begin() + optind, argv.end() - 1);
    // This check runs only when --to was given. An equal time is refused too, so --from 5 --to 5
    // fails.
    if (options.to && *options.to <= options.from)
        throw UsageError("--to must be later than --from");
    // Operands are checked last, after the time range.
    applyOperands(options, positional);
    return options;
}
