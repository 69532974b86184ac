// quillmarsh-script: checks a timeline script against the effects and draws its chart.
#include <getopt.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>

#include "effects/EffectRoster.h"
#include "support/BitmapFont.h"
#include "support/Blob.h"
#include "support/Exception.h"
#include "support/ImageTool.h"
#include "support/PngWriter.h"
#include "support/XmlParser.h"
#include "timeline/Script.h"
#include "tools/script/FlashReport.h"
#include "tools/script/ScriptChart.h"
#include "tools/script/ScriptChecker.h"
#include "tools/script/Waveform.h"

namespace {

constexpr int EXIT_CLEAN = 0;
constexpr int EXIT_ERRORS = 1;
constexpr int EXIT_CANNOT_RUN = 2;
constexpr const char* SONG = "quillmarsh.mp3";
constexpr const char* FONT = "system/font.tga";

const char* const USAGE = "Usage: quillmarsh-script check [FILE]\n"
                          "       quillmarsh-script chart [FILE] OUT.png|OUT.svg\n"
                          "       quillmarsh-script flashes [--csv OUT] [FILE | --video VIDEO]\n"
                          "\n"
                          "check  reports problems of a timeline script as FILE:LINE:COLUMN: error|warning: text\n"
                          "       (exit 0 without errors, 1 with errors, 2 when it can not run)\n"
                          "chart  draws the timeline over the music's waveform into a PNG or SVG picture\n"
                          "flashes  renders the show and reports where it flashes too much (not part of\n"
                          "       check, which does not render; see flashes --help)\n"
                          "FILE   the script, script.kzml in the current folder by default; pictures and\n"
                          "       quillmarsh.mp3 are looked for beside it\n"
                          "\n"
                          "  -h, --help     show this help\n"
                          "  -V, --version  show the version\n";

std::optional<std::string> readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in || std::filesystem::is_directory(path))
        return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return bytes;
}

bool writeFile(const std::filesystem::path& path, const void* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out.flush());
}

int cannotRun(const std::string& what)
{
    std::cerr << "quillmarsh-script: " << what << '\n';
    return EXIT_CANNOT_RUN;
}

// Diagnostics for the script at path, with its folder's pictures and song.
std::vector<ScriptChecker::Diagnostic> checkScript(const std::filesystem::path& path, const std::string& text)
{
    const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
    ScriptChecker checker(EffectRoster::standard());
    checker.setPictureLookup(
        [folder](const std::string& name) { return std::filesystem::is_regular_file(folder / name); });
    if (std::filesystem::exists(folder / SONG))
        checker.setSongLength(Waveform::length((folder / SONG).string()));
    const Helper::Blob blob(text.data(), static_cast<int32_t>(text.size()));
    std::vector<ScriptChecker::Diagnostic> diagnostics = checker.check(blob);
    for (const ScriptChecker::Diagnostic& diagnostic : diagnostics)
        std::cerr << ScriptChecker::format(path.string(), diagnostic) << '\n';
    return diagnostics;
}

int chart(const std::filesystem::path& path, const std::string& text, const std::filesystem::path& out)
{
    const std::string extension = out.extension().string();
    if (extension != ".png" && extension != ".svg")
        return cannotRun("the chart is written as .png or .svg, not '" + out.string() + "'");
    const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
    Helper::XmlParser parser;
    std::unique_ptr<Script> script;
    try {
        parser.parseXml(Helper::Blob(text.data(), static_cast<int32_t>(text.size())));
        script = std::make_unique<Script>(parser);
    } catch (const Helper::Exception&) {
        // The checker says where and why.
        checkScript(path, text);
        return EXIT_ERRORS;
    }
    const std::string song = (folder / SONG).string();
    const double songLength = std::filesystem::exists(song) ? Waveform::length(song) : -1.0;
    ScriptChart picture(*script, songLength);
    if (songLength > 0.0)
        picture.setWaveform(Waveform::peaks(song, ScriptChart::plotWidth(), picture.secondsPerColumn()));

    if (extension == ".svg") {
        const std::string svg = picture.svg();
        if (!writeFile(out, svg.data(), svg.size()))
            return cannotRun("can not write '" + out.string() + "': " + std::strerror(errno));
        return EXIT_CLEAN;
    }
    // Labels in the demo's own font when it lies beside the script.
    std::unique_ptr<Helper::BitmapFont> font;
    if (const std::optional<std::string> fontFile = readFile(folder / FONT)) {
        try {
            Helper::ImageTool decoder;
            Helper::Image32 glyphs;
            decoder.decode(glyphs, Helper::Blob(fontFile->data(), static_cast<int32_t>(fontFile->size())), FONT);
            font = std::make_unique<Helper::BitmapFont>();
            font->load(glyphs, 2, FONT);
        } catch (const Helper::Exception& e) {
            std::cerr << "quillmarsh-script: no labels: " << e.what() << '\n';
            font.reset();
        }
    }
    Helper::Image32 image;
    picture.render(image, font.get());
    const Helper::Blob png = Helper::writePng(image, false);
    if (!writeFile(out, png.getBytes(), static_cast<size_t>(png.getSize())))
        return cannotRun("can not write '" + out.string() + "': " + std::strerror(errno));
    return EXIT_CLEAN;
}

} // namespace

int main(int argc, char** argv)
{
    // flashes reads its own options.
    if (argc > 1 && std::string(argv[1]) == "flashes")
        return FlashReport::run(std::vector<std::string>(argv + 2, argv + argc), std::cout, std::cerr);
    static const option options[] = {
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, 'V'},
        {nullptr, 0, nullptr, 0},
    };
    int choice;
    while ((choice = getopt_long(argc, argv, "hV", options, nullptr)) != -1) {
        switch (choice) {
        case 'h': std::cout << USAGE; return EXIT_CLEAN;
        case 'V': std::cout << "quillmarsh-script " << QUILL_VERSION << '\n'; return EXIT_CLEAN;
        default: std::cerr << USAGE; return EXIT_CANNOT_RUN;
        }
    }
    const std::vector<std::string> words(argv + optind, argv + argc);
    if (words.empty() || (words[0] != "check" && words[0] != "chart")) {
        std::cerr << USAGE;
        return EXIT_CANNOT_RUN;
    }
    const bool charting = words[0] == "chart";
    const size_t files = words.size() - 1;
    if ((!charting && files > 1) || (charting && (files < 1 || files > 2))) {
        std::cerr << USAGE;
        return EXIT_CANNOT_RUN;
    }
    const std::filesystem::path path = (charting ? files == 2 : files == 1) ? words[1] : Script::FILE_NAME;
    const std::optional<std::string> text = readFile(path);
    if (!text)
        return cannotRun("can not read '" + path.string() +
                         "': " + (std::filesystem::exists(path) ? "not a readable file" : "no such file"));
    if (charting)
        return chart(path, *text, words.back());
    return ScriptChecker::hasErrors(checkScript(path, *text)) ? EXIT_ERRORS : EXIT_CLEAN;
}
