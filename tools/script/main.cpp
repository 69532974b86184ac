// quillmarsh-script: checks a timeline script against the effects, lists the effects and
// draws the script's chart.
#include <getopt.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <new>
#include <optional>
#include <string>

#include "app/DataLocator.h"
#include "app/StartupPictures.h"
#include "effects/EffectRoster.h"
#include "effects/ScriptChecker.h"
#include "support/Archive.h"
#include "support/BitmapFont.h"
#include "support/Blob.h"
#include "support/Exception.h"
#include "support/ImageTool.h"
#include "support/OutputFile.h"
#include "support/PngWriter.h"
#include "support/RegularFile.h"
#include "support/Show.h"
#include "support/ShowData.h"
#include "support/TextNumber.h"
#include "support/XmlParser.h"
#include "timeline/Script.h"
#include "tools/script/EffectReference.h"
#include "tools/script/FlashReport.h"
#include "tools/script/ScriptChart.h"
#include "tools/script/ShowCheck.h"
#include "tools/script/StarterShow.h"
#include "tools/script/Waveform.h"

namespace {

// Exit codes: 0 without errors, 1 when the script has errors, 2 when the tool can not run at all.
constexpr int EXIT_CLEAN = 0;
constexpr int EXIT_ERRORS = 1;
constexpr int EXIT_CANNOT_RUN = 2;
constexpr const char* TOOL = "quillmarsh-script";
// The labels' letter spacing, as the player's counters.
constexpr int FONT_SPACING = 2;

const char* const USAGE = "Usage: quillmarsh-script check [FILE] [--no-flashes]\n"
                          "       quillmarsh-script chart [FILE] OUT.png|OUT.svg|-\n"
                          "       quillmarsh-script effects\n"
                          "       quillmarsh-script flashes [--csv OUT] [FILE | --video VIDEO]\n"
                          "       quillmarsh-script new DIR [--tempo BPM] [--song FILE.mp3]\n"
                          "\n"
                          "check    the player's start-up verdict on a show, every problem in one run, as\n"
                          "         FILE:LINE:COLUMN: error|warning: text (or PICTURE: ...): the script, every\n"
                          "         picture its effects and the start-up need (with the sizes wanted), TGAs\n"
                          "         saved top row first, and a quick flash scan (12 fps, quarter size) whose\n"
                          "         failures are warnings\n"
                          "         (--no-flashes leaves it out); exit 0 without errors, 1 with errors, 2 when\n"
                          "         it can not run; a show without errors is one the player and the exporter take\n"
                          "chart    draws the timeline over the music's waveform into a PNG or SVG picture\n"
                          "         (SVG on standard output for -); at most 512 firings of a trigger are\n"
                          "         drawn, and firings or entries in one pixel column are one mark\n"
                          "effects  lists every effect: its trigger words, their values, its pictures and\n"
                          "         the sizes that work\n"
                          "flashes  renders the show at full size and reports where it flashes too much\n"
                          "         (see flashes --help)\n"
                          "new      writes a starter show into DIR (new or empty): a script of a few entries\n"
                          "         on the beat, placeholder pictures, and a click-track song at BPM (120 by\n"
                          "         default) unless --song gives one; it plays as it is\n"
                          "FILE     the script, script.kzml in the current folder by default; the pictures\n"
                          "         (quillmarsh.rar there, else the folder's files) and quillmarsh.mp3 are\n"
                          "         looked for beside it; the loading picture, the font and the launcher's\n"
                          "         pictures a folder lacks are the installed show's\n"
                          "\n"
                          "  -h, --help     show this help\n"
                          "  -V, --version  show the version\n";

// Reports what stopped the tool on standard error and returns the matching code, so callers can
// return it directly.
int cannotRun(const std::string& what)
{
    std::cerr << TOOL << ": " << what << '\n';
    return EXIT_CANNOT_RUN;
}

std::filesystem::path folderOf(const std::filesystem::path& path)
{
    // A bare file name has an empty parent, which is read as the current folder.
    return path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
}

// What check reads besides the folder: the installed show's start-up pictures, as the player.
ShowCheck::Options checkOptions()
{
    ShowCheck::Options options;
    // The fallback folder is located from this program's own executable.
    options.fallback = DataLocator(DataLocator::ownExecutable()).fallbackFolder();
    return options;
}

// ".png" or ".svg" by the name; standard output ("-"), a device or a FIFO without either
// takes the SVG text.
std::string chartFormat(const std::filesystem::path& out)
{
    // For example, out.png gives .png; '-' has no extension but writes straight, so it gives .svg;
    // chart.jpg gives .jpg, which chart then refuses.
    std::string extension = out.extension().string();
    if (extension == ".png" || extension == ".svg")
        return extension;
    return Helper::writesStraight(out) ? ".svg" : extension;
}

int chart(const std::filesystem::path& path, const std::string& text, const std::filesystem::path& out)
{
    const std::string extension = chartFormat(out);
    if (extension != ".png" && extension != ".svg")
        return cannotRun("the chart is written as .png or .svg, not '" + out.string() + "'");
    const std::filesystem::path folder = folderOf(path);
    Helper::XmlParser parser;
    std::unique_ptr<Script> script;
    // The script is checked before a Script is built from it; the parser keeps the parsed document
    // that the Script below is made from.
    const ScriptChecker checker(EffectRoster::standard());
    if (ScriptChecker::hasErrors(checker.check(Helper::Blob(text.data(), static_cast<int32_t>(text.size())), parser))) {
        // The checker says where and why.
        ShowCheck::Options options = checkOptions();
        // Only the script's own problems are reported here; the start-up pictures and the flash
        // scan are left out.
        options.startup = false;
        options.flashes = false;
        ShowCheck::run(path, text, options, std::cerr);
        return EXIT_ERRORS;
    }
    script = std::make_unique<Script>(parser);
    // Without a song, songLength stays -1 and the chart is drawn with no waveform.
    const std::optional<std::string> song = ShowCheck::songBeside(folder, std::cerr);
    const double songLength = song ? Waveform::length(*song) : -1.0;
    ScriptChart picture(*script, songLength);
    // Only a song of positive length gets a waveform, with one peak per plot column at the chart's
    // own seconds per column.
    if (songLength > 0.0)
        picture.setWaveform(Waveform::peaks(*song, ScriptChart::plotWidth(), picture.secondsPerColumn()));

    if (extension == ".svg") {
        const std::string svg = picture.svg();
        // As a whole or not at all: a full disk never leaves a cut chart.
        Helper::writeWhole(out, svg.data(), svg.size());
        return EXIT_CLEAN;
    }
    // Labels in the show's own font, borrowed from the installed show as the player does.
    std::unique_ptr<Helper::BitmapFont> font;
    // A failure here only costs the labels: the chart is still drawn, with no font.
    try {
        const std::unique_ptr<Helper::Archive> data =
            Helper::ShowData::open(folder, checkOptions().fallback, StartupPictures::names());
        // A folder without the font file also draws no labels, and nothing is said about it.
        if (data->exists(Helper::BitmapFont::FONT_FILE)) {
            font = std::make_unique<Helper::BitmapFont>(*data, FONT_SPACING);
        }
    } catch (const Helper::Exception& e) {
        std::cerr << TOOL << ": no labels: " << e.what() << '\n';
        font.reset();
    } catch (const char* failure) {
        // The picture decoders throw plain text on allocation failures.
        std::cerr << TOOL << ": no labels: " << failure << '\n';
        font.reset();
    }
    Helper::Image32 image;
    picture.render(image, font.get());
    const Helper::Blob png = Helper::writePng(image, false);
    Helper::writeWhole(out, png.getBytes(), static_cast<size_t>(png.getSize()));
    return EXIT_CLEAN;
}

// new DIR [--tempo BPM] [--song FILE.mp3]
int newShow(const std::vector<std::string>& args)
{
    std::optional<std::string> folder;
    StarterShow::Settings settings;
    // Each argument is an option, an option's value or the folder; both '--tempo 128' and
    // '--tempo=128' are accepted.
    for (size_t i = 0; i < args.size(); ++i) {
        std::string word = args[i];
        std::optional<std::string> value;
        // The '=' form is rewritten to the bare option name plus its value, so the checks below
        // treat both forms alike.
        for (const char* option : {"--tempo", "--song"}) {
            const std::string prefix = std::string(option) + "=";
            if (word.rfind(prefix, 0) == 0) {
                value = word.substr(prefix.size());
                word = option;
            } else if (word == option && i + 1 < args.size()) {
                value = args[++i];
            }
        }
        if (word == "--tempo" && value) {
            // The range of the tempo is left to StarterShow::write, which throws for values
            // outside MIN_TEMPO..MAX_TEMPO.
            if (!ScriptChecker::isDecimal(*value))
                return cannotRun("--tempo " + *value + " is not a number of beats a minute");
            settings.tempo = TextNumber::toDouble(*value);
        } else if (word == "--song" && value && !value->empty()) {
            settings.song = *value;
        } else if (word.empty() || word[0] == '-' || folder) {
            std::cerr << USAGE;
            return EXIT_CANNOT_RUN;
        } else {
            folder = word;
        }
    }
    if (!folder) {
        std::cerr << USAGE;
        return EXIT_CANNOT_RUN;
    }
    // A throw from write (a folder that is not empty, or a tempo out of range) reaches main and
    // ends as can not run.
    StarterShow::write(*folder, settings);
    std::cout << "A new show in " << *folder << ": play it with 'cd " << *folder
              << " && quillmarsh', check it with 'quillmarsh-script check'\n";
    return EXIT_CLEAN;
}

int run(int argc, char** argv)
{
    // new and flashes are dispatched before getopt_long, so their own options are not rejected as
    // unknown.
    if (argc > 1 && std::string(argv[1]) == "new")
        return newShow(std::vector<std::string>(argv + 2, argv + argc));
    // flashes reads its own options.
    if (argc > 1 && std::string(argv[1]) == "flashes")
        return FlashReport::run(std::vector<std::string>(argv + 2, argv + argc), std::cout, std::cerr);
    static const option options[] = {
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, 'V'},
        {"no-flashes", no_argument, nullptr, 'F'},
        {nullptr, 0, nullptr, 0},
    };
    int choice;
    bool flashScan = true;
    // --no-flashes has only a long form: 'F' does not appear in the short option string.
    while ((choice = getopt_long(argc, argv, "hV", options, nullptr)) != -1) {
        switch (choice) {
        case 'h': std::cout << USAGE; return EXIT_CLEAN;
        case 'V': std::cout << "quillmarsh-script " << QUILL_VERSION << '\n'; return EXIT_CLEAN;
        case 'F': flashScan = false; break;
        default: std::cerr << USAGE; return EXIT_CANNOT_RUN;
        }
    }
    const std::vector<std::string> words(argv + optind, argv + argc);
    if (words.size() == 1 && words[0] == "effects") {
        std::cout << EffectReference::text(EffectRoster::standard());
        return EXIT_CLEAN;
    }
    if (words.empty() || (words[0] != "check" && words[0] != "chart")) {
        std::cerr << USAGE;
        return EXIT_CANNOT_RUN;
    }
    const bool charting = words[0] == "chart";
    const size_t files = words.size() - 1;
    // check takes at most one script; chart takes an output, optionally preceded by a script, as
    // in 'chart out.svg' or 'chart show.kzml out.svg'.
    if ((!charting && files > 1) || (charting && (files < 1 || files > 2))) {
        std::cerr << USAGE;
        return EXIT_CANNOT_RUN;
    }
    // Without a script argument the default script name is used, relative to the current folder.
    const std::filesystem::path path = (charting ? files == 2 : files == 1) ? words[1] : Show::SCRIPT;
    std::string text;
    try {
        // Never blocks on a FIFO nor reads a device without end; the size cap is the player's.
        text = Helper::RegularFile::read(path.string(), Script::MAX_BYTES, "reading the script");
    } catch (const Helper::Exception& e) {
        return cannotRun(e.what());
    }
    if (charting)
        return chart(path, text, words.back());
    ShowCheck::Options checking = checkOptions();
    checking.flashes = flashScan;
    // A true result from ShowCheck::run is taken to mean errors were found.
    return ShowCheck::run(path, text, checking, std::cerr) ? EXIT_ERRORS : EXIT_CLEAN;
}

} // namespace

int main(int argc, char** argv)
{
    // Whatever goes wrong is said, and ends with "can not run", never with an abort.
    try {
        const int code = run(argc, argv);
        // A report that did not reach its reader is no success.
        Helper::finishStandardOutput();
        return code;
    } catch (const std::bad_alloc&) {
        // bad_alloc is caught before std::exception, which it derives from, so it gets its own
        // fixed message.
        return cannotRun("out of memory");
    } catch (const std::exception& e) {
        return cannotRun(e.what());
    } catch (const char* text) {
        // The picture decoders throw plain text on allocation failures.
        return cannotRun(text);
    } catch (...) {
        return cannotRun("unknown failure");
    }
}
