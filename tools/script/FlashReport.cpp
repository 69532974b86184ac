/*
 * Implements the "flashes" command: run() reads the arguments, then gets its frames either by
 * rendering the script offscreen or by decoding a video, and in both cases passes each frame
 * through one FlashAnalyser in time order. stretches() groups the frames that warn or fail into
 * spans of time for each kind. report() prints those spans and, for a rendered show, the script
 * entries that overlap each span. Analysis holds the script, so the entry pointers stay valid
 * after renderShow returns and the stage's effects are gone. The exit code comes from the worst
 * result of any frame.
 */
#include "tools/script/FlashReport.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>

#include "app/DataLocator.h"
#include "app/StartupPictures.h"
#include "effects/EffectRoster.h"
#include "effects/OffscreenStage.h"
#include "effects/ScriptChecker.h"
#include "support/Archive.h"
#include "support/Blob.h"
#include "support/Exception.h"
#include "support/FileException.h"
#include "support/OutputFile.h"
#include "support/RegularFile.h"
#include "support/Show.h"
#include "support/ShowData.h"
#include "support/XmlParser.h"
#include "timeline/EffectEntry.h"
#include "timeline/Script.h"
#include "tools/script/VideoFrameReader.h"

namespace {

// The three exit codes named in USAGE: nothing fails, something fails, or the command can not run.
constexpr int EXIT_CLEAN = 0;
constexpr int EXIT_FAILS = 1;
constexpr int EXIT_CANNOT_RUN = 2;

// Formats up to two doubles into a 64-byte buffer, and snprintf cuts longer output. With a pattern
// of one conversion, b is passed but ignored.
std::string format(const char* pattern, double a, double b = 0.0)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

// A script entry and the line of its element.
struct Entry {
    // Not owned: it points into Analysis::script's entries.
    const EffectEntry* entry;
    // 0 when no effect element was left to match it.
    int line;
};

// What was analysed: the frames, and for a rendered show the entries to name.
struct Analysis {
    std::string name;
    std::vector<FlashAnalyser::Frame> frames;
    // Stays empty for a video, so report lists no entries then.
    std::vector<Entry> entries;
    // Keeps the entries alive.
    std::unique_ptr<Script> script;
};

Analysis renderShow(const std::optional<std::string>& file)
{
    Analysis analysis;
    std::unique_ptr<Helper::Archive> archive;
    Helper::Blob text;
    // As the player finds its show: the working directory's, else the installed one.
    const DataLocator locator(DataLocator::ownExecutable());
    // A named file is taken as given, so the locator only supplies the fallback folder for
    // pictures.
    const std::filesystem::path here = file ? std::filesystem::path(".") : locator.choose(".");
    // Without a loose script the show can only be the archive.
    const bool packed = !file && !std::filesystem::exists(here / Show::SCRIPT) && Helper::ShowData::isIn(here);
    if (packed) {
        archive = Helper::ShowData::open(here);
        text = archive->getFile(Show::SCRIPT).get();
        analysis.name = Helper::ShowData::archivePath(here) + "/" + Show::SCRIPT;
    } else {
        const std::filesystem::path path =
            file.value_or(here == "." ? std::filesystem::path(Show::SCRIPT) : here / Show::SCRIPT);
        // Never blocks on a FIFO nor reads a device without end; the size cap is the player's.
        const std::string bytes =
            Helper::RegularFile::read(path.string(), Script::MAX_BYTES, "Can not read the script");
        text = Helper::Blob(bytes.data(), static_cast<int32_t>(bytes.size()));
        // The start-up pictures a folder lacks are the installed show's, as for the player.
        archive = Helper::ShowData::open(std::filesystem::absolute(path).parent_path(), locator.fallbackFolder(),
                                         StartupPictures::names());
        analysis.name = path.string();
    }
    // What check refuses is refused here too, with the same first error.
    Helper::XmlParser parser;
    // check parses text into parser, and the same parsed parser then feeds namesIn and the Script,
    // so this step must come first.
    const std::vector<ScriptChecker::Diagnostic> diagnostics =
        ScriptChecker(EffectRoster::standard()).check(text, parser);
    if (ScriptChecker::hasErrors(diagnostics))
        throw Helper::Exception("%s", ScriptChecker::refusal(analysis.name, diagnostics).c_str());
    // archive was declared before stage, so it is destroyed after it and outlives every read the
    // stage makes.
    OffscreenStage stage(*archive);
    stage.buildEffects(OffscreenStage::namesIn(parser));
    analysis.script = std::make_unique<Script>(parser);
    Script& script = *analysis.script;
    stage.registerWith(script);
    // The script made one entry per effect element, in document order.
    Helper::XmlParser::IteratorConst element = parser.begin("effect");
    for (const std::unique_ptr<EffectEntry>& entry : script.getEntries()) {
        const int line = ++element ? Helper::XmlParser::position(text, element->getOffset()).line : 0;
        analysis.entries.push_back({entry.get(), line});
    }

    FlashAnalyser analyser;
    for (long n = 0;; ++n) {
        // Time comes from n rather than from a running sum, so it never drifts: n = 90 gives
        // exactly 1.5 s at 60 fps. The loop stops at the first time update reports the show over.
        const double time = static_cast<double>(n) / FlashReport::FPS;
        if (!script.update(time))
            break;
        // The analyser keeps history across calls, so frames must arrive in time order.
        analysis.frames.push_back(analyser.add(stage.getFrame(), time));
    }
    // The stage's effects go with it; the entries stay for the report, unbound.
    for (const std::unique_ptr<EffectEntry>& entry : script.getEntries())
        entry->setEffect(nullptr);
    return analysis;
}

Analysis readVideo(const std::string& path)
{
    Analysis analysis;
    analysis.name = path;
    FlashAnalyser analyser;
    VideoFrameReader::read(
        path, [&](const Helper::Image& frame, double time) { analysis.frames.push_back(analyser.add(frame, time)); });
    return analysis;
}

void report(const Analysis& analysis, std::ostream& out)
{
    const std::vector<FlashReport::Stretch> found = FlashReport::stretches(analysis.frames);
    // The last frame's time, not the frame count over FPS: 60 frames at 60 fps report 0.98 s, and
    // a single frame reports 0.00 s.
    const double length = analysis.frames.empty() ? 0.0 : analysis.frames.back().time;
    out << analysis.name << ": " << analysis.frames.size() << " frames, " << format("%.2f", length) << " s\n";
    for (const FlashReport::Stretch& stretch : found) {
        out << format("%7.2f-%.2f s  ", stretch.from, stretch.to) << (stretch.red ? "red " : "luminance ")
            << FlashReport::resultName(stretch.worst) << ", up to " << stretch.mostTransitions
            << " transitions in a second\n";
        for (const Entry& entry : analysis.entries) {
            const EffectEntry& active = *entry.entry;
            // An entry is listed when it starts at or before the stretch's end and ends after its
            // start. An entry of 2-4 s beside a stretch of 4.00-5.00 s is left out, since 4 > 4
            // fails.
            if (active.getStart() <= stretch.to && active.getEnd() > stretch.from)
                out << "    " << analysis.name << ':' << entry.line << ": " << active.getName()
                    << format(" (%g-%g s)", active.getStart(), active.getEnd()) << '\n';
        }
    }
    if (found.empty())
        out << "no flashing that fails or warns\n";
}

} // namespace

const char* FlashReport::resultName(FlashResult result)
{
    switch (result) {
    case FLASH_PASS: return "pass";
    case FLASH_WARNING: return "warning";
    case FLASH_EXTENDED_FAILURE: return "extended failure";
    case FLASH_FAILURE: return "failure";
    }
    // Reached only for a value outside the four named results.
    return "?";
}

std::vector<FlashReport::Stretch> FlashReport::stretches(const std::vector<FlashAnalyser::Frame>& frames)
{
    std::vector<Stretch> found;
    // All luminance stretches are found before any red ones, which gives the order the header
    // promises.
    for (const bool red : {false, true}) {
        std::optional<Stretch> open;
        // n runs one past the last frame with no verdict, so a stretch still open at the end is
        // closed and stored.
        for (size_t n = 0; n <= frames.size(); ++n) {
            const FlashCounter::Verdict* verdict =
                n < frames.size() ? (red ? &frames[n].red : &frames[n].luminance) : nullptr;
            if (verdict && verdict->result != FLASH_PASS) {
                if (!open) {
                    open = Stretch{red,
                                   verdict->result,
                                   verdict->transitions,
                                   static_cast<long>(n),
                                   static_cast<long>(n),
                                   frames[n].time,
                                   frames[n].time};
                }
                // The stretch keeps the worst result and the highest transition count seen in any
                // of its frames.
                open->worst = std::max(open->worst, verdict->result);
                open->mostTransitions = std::max(open->mostTransitions, verdict->transitions);
                open->lastFrame = static_cast<long>(n);
                open->to = frames[n].time;
            } else if (open) {
                // A pause of less than a second is still the same stretch to the author.
                Stretch* last = found.empty() || found.back().red != red ? nullptr : &found.back();
                if (last && open->from - last->to < FlashCounter::LUMINANCE.window) {
                    last->worst = std::max(last->worst, open->worst);
                    last->mostTransitions = std::max(last->mostTransitions, open->mostTransitions);
                    last->lastFrame = open->lastFrame;
                    last->to = open->to;
                } else {
                    found.push_back(*open);
                }
                open.reset();
            }
        }
    }
    return found;
}

std::string FlashReport::csv(const std::vector<FlashAnalyser::Frame>& frames)
{
    std::string table = "frame,time,luminance_area,luminance_transitions,red_area,red_transitions,"
                        "luminance_result,red_result\n";
    char line[160];
    for (size_t n = 0; n < frames.size(); ++n) {
        const FlashAnalyser::Frame& frame = frames[n];
        // Results are written as the enum's integer values, and frame is the zero-based index.
        std::snprintf(line, sizeof line, "%zu,%.4f,%.4f,%d,%.4f,%d,%d,%d\n", n, frame.time, frame.change.luminance.area,
                      frame.luminance.transitions, frame.change.red.area, frame.red.transitions,
                      static_cast<int>(frame.luminance.result), static_cast<int>(frame.red.result));
        table += line;
    }
    return table;
}

int FlashReport::run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    std::optional<std::string> csvFile, video, file;
    // A repeated --csv or --video keeps the last value. A trailing "--csv" with no value falls to
    // the error branch, because it starts with '-'.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (word == "-h" || word == "--help") {
            out << USAGE;
            return EXIT_CLEAN;
        }
        if ((word == "--csv" || word == "--video") && i + 1 < args.size()) {
            (word == "--csv" ? csvFile : video) = args[++i];
        } else if (word.rfind("--csv=", 0) == 0) {
            csvFile = word.substr(6);
        } else if (word.rfind("--video=", 0) == 0) {
            video = word.substr(8);
        } else if (word.empty() || word[0] == '-' || file) {
            err << USAGE;
            return EXIT_CANNOT_RUN;
        } else {
            file = word;
        }
    }
    // A video and a FILE exclude each other, and "--csv=" or "--video=" with nothing after is
    // refused.
    if ((video && file) || (video && video->empty()) || (csvFile && csvFile->empty())) {
        err << USAGE;
        return EXIT_CANNOT_RUN;
    }
    Analysis analysis;
    try {
        // Any failure, including a failed CSV write, gives exit 2 and prints no report.
        analysis = video ? readVideo(*video) : renderShow(file);
        if (csvFile) {
            const std::string table = csv(analysis.frames);
            Helper::writeWhole(*csvFile, table.data(), table.size());
        }
    } catch (const std::exception& failure) {
        err << "quillmarsh-script: " << failure.what() << '\n';
        return EXIT_CANNOT_RUN;
    } catch (const char* failure) {
        // The picture decoders throw plain text on allocation failures.
        err << "quillmarsh-script: " << failure << '\n';
        return EXIT_CANNOT_RUN;
    }
    report(analysis, out);
    // Only frames at extended failure or worse give exit 1; stretches that only warn are printed
    // but still exit 0.
    for (const FlashAnalyser::Frame& frame : analysis.frames)
        if (frame.worst() >= FLASH_EXTENDED_FAILURE)
            return EXIT_FAILS;
    return EXIT_CLEAN;
}
