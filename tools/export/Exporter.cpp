/*
 * Renders a stretch of the show offline, frame by frame, and writes it either as a video with the
 * music of the same stretch or as numbered PNG files. run finds the data folder, opens the archive
 * and the offscreen stage over it and loads the script, checks --from and --to against the
 * script's length, then prepares either the encoder and music feed or the frames folder, each
 * behind an OutputFile whose temporary path receives all writing. Each frame updates the script to
 * its time, optionally softens flashes, scales the stage's picture onto one reused canvas and
 * hands it on. commit runs only after the last frame and a final stop check, so a stopped or
 * failed run never reaches it.
 */
#include "tools/export/Exporter.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/DataLocator.h"
#include "app/StartupPictures.h"
#include "effects/OffscreenStage.h"
#include "flash/GentleFilter.h"
#include "support/Archive.h"
#include "support/CrispScaler.h"
#include "support/Exception.h"
#include "support/FileException.h"
#include "support/Image32.h"
#include "support/OutputFile.h"
#include "support/PngWriter.h"
#include "support/Show.h"
#include "support/ShowData.h"
#include "timeline/Script.h"
#include "tools/export/MusicFeed.h"
#include "tools/export/ProgressLine.h"
#include "tools/export/VideoEncoder.h"

namespace {

// "%g" prints at most six significant digits and drops trailing zeros: 2.5 gives "2.5", 90.0 gives
// "90".
std::string seconds(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

} // namespace

// Both are kept by reference, so the options and the stop flag must outlive the Exporter.
Exporter::Exporter(const ExportOptions& exportOptions, const std::atomic<bool>& stopRequest)
    : options(exportOptions), stop(stopRequest)
{}

std::filesystem::path Exporter::dataFolder(const std::string& dataDir, const std::filesystem::path& executable)
{
    std::error_code error;
    std::filesystem::path folder = dataDir;
    if (dataDir.empty()) {
        // As the player finds it: the working directory when it holds a show, else the data
        // installed beside the program.
        const std::filesystem::path current = std::filesystem::current_path(error);
        const DataLocator locator(executable);
        folder = locator.choose(current);
        // Only a folder found this way must hold a show; a folder named by --data only has to
        // exist, as checked below.
        if (!Helper::ShowData::isIn(folder)) {
            const std::string installed =
                locator.installedFolder().empty() ? std::string("(unknown)") : locator.installedFolder().string();
            throw Helper::FileException("Exporter::dataFolder; No show to export: neither the working directory '%s' "
                                        "nor the installed data folder '%s' holds %s or %s (--data names one)",
                                        current.c_str(), installed.c_str(), Show::ARCHIVE, Show::SCRIPT);
        }
    }
    // Checked here because the directory archive would create a missing folder.
    if (!std::filesystem::is_directory(folder, error))
        throw Helper::FileException("Exporter::dataFolder; The data folder '%s' does not exist or is not a folder",
                                    folder.c_str());
    // Absolute and plain: the directory archive reads a path that starts with "." as the
    // working directory.
    return std::filesystem::canonical(folder);
}

long Exporter::frameCount(double from, double to, int fps)
{
    // Written as !(to > from) so that a to at or before from, or a NaN on either side, gives zero
    // frames.
    if (!(to > from))
        return 0;
    // The estimate, then settled against the very sum each frame's time is computed with.
    long count = static_cast<long>(std::ceil((to - from) * fps));
    // Drops frames whose time reaches to: for from 0, to 1 and fps 60 the estimate of 60 stays,
    // since frame 59 falls at 0.98333 s.
    while (count > 0 && frameTime(from, count - 1, fps) >= to)
        --count;
    // Adds frames whose time is still before to, so on return frameTime(count - 1) < to <=
    // frameTime(count); frame 60 at exactly 1.0 s is not added.
    while (frameTime(from, count, fps) < to)
        ++count;
    return count;
}

int64_t Exporter::samplesBefore(long n, int fps, int sampleRate)
{
    // Rounds n * sampleRate / fps to the nearest sample, halves upward, with the product formed in
    // 64 bits rather than in long. At 24 fps and 44100 Hz frame 1 starts at (44100 + 12) / 24 =
    // 1838 and frame 2 at 3675, so frames get 1838 and 1837 samples in turn with no drift.
    return (static_cast<int64_t>(n) * sampleRate + fps / 2) / fps;
}

std::string Exporter::frameName(long n)
{
    char text[32];
    // Six digits, zero-padded: frame 42 is frame_000042.png; from frame 1000000 on the number
    // takes seven digits.
    std::snprintf(text, sizeof text, "frame_%06ld.png", n);
    return text;
}

void Exporter::run(std::FILE* progressStream, bool terminal)
{
    const std::filesystem::path folder = dataFolder(options.dataDir, DataLocator::ownExecutable());
    std::error_code error;
    // As the player: the archive when it lies there, else the folder's own files.
    std::unique_ptr<Helper::Archive> archive;
    std::unique_ptr<OffscreenStage> stage;
    try {
        // An author's folder borrows the start-up pictures it lacks, as the player does.
        archive = Helper::ShowData::open(folder, DataLocator(DataLocator::ownExecutable()).fallbackFolder(),
                                         StartupPictures::names());
        stage = std::make_unique<OffscreenStage>(*archive);
        std::vector<ScriptChecker::Diagnostic> diagnostics;
        try {
            // Diagnostics are filled while loading; on failure they are printed before the
            // exception travels on.
            stage->loadScript(&diagnostics);
        } catch (const Helper::Exception&) {
            // Each error at the start of a line of its own, where editors look for places.
            std::fputs(ScriptChecker::errorLines(Show::SCRIPT, diagnostics).c_str(), stderr);
            throw;
        }
    } catch (const std::exception& failure) {
        // An exception of any std::exception type from opening the data or loading the script
        // becomes a FileException carrying the original message.
        throw Helper::FileException("Exporter::run; The demo's data is missing or incomplete: %s", failure.what());
    } catch (const char* failure) {
        // The picture decoders throw plain text on allocation failures.
        throw Helper::FileException("Exporter::run; The demo's data could not be read: %s", failure);
    }
    // The script belongs to the stage, which lives to the end of run.
    Script& script = *stage->getScript();

    const double length = script.getLength();
    // A start at or past the end is refused before any output exists: with a 120 s script, --from
    // 120 fails.
    if (options.from >= length)
        throw ExportOptions::UsageError("--from " + seconds(options.from) + " is not before the end of the script (" +
                                        seconds(length) + " s)");
    // Without --to the export runs to the script's end; a --to equal to the length is accepted,
    // and one at or before --from gives zero frames through frameCount.
    const double to = options.to.value_or(length);
    if (to > length)
        throw ExportOptions::UsageError("--to " + seconds(to) + " is past the end of the script (" + seconds(length) +
                                        " s)");
    const long frames = frameCount(options.from, to, options.fps);

    // Built once for the show's fixed frame size and the chosen output size; the canvas is reused
    // by every frame.
    CrispScaler scaler(Show::FRAME_WIDTH, Show::FRAME_HEIGHT, options.width, options.height);
    Helper::Image32 canvas(options.width, options.height);

    std::unique_ptr<MusicFeed> music;
    std::unique_ptr<Helper::OutputFile> output;
    std::unique_ptr<VideoEncoder> encoder;
    if (options.framesDir.empty()) {
        // Without a song the feed hands the encoder silence, so the samples still keep pace with
        // the frames.
        if (Helper::ShowData::playsWithoutSong(*archive, folder / Show::SONG)) {
            std::fprintf(stderr, "quillmarsh-export: no %s in this show's folder: the video's sound is silence\n",
                         Show::SONG);
            music = std::make_unique<MusicFeed>();
        } else {
            // The feed starts at --from, so its sample 0 belongs to frame 0.
            music = std::make_unique<MusicFeed>(folder / Show::SONG, options.from);
        }
        output = std::make_unique<Helper::OutputFile>(options.output, options.force);
        VideoEncoder::Settings settings;
        // The encoder writes only to the temporary path; commit at the end puts the file in place.
        settings.path = output->getTemporaryPath().string();
        settings.container = options.container;
        settings.width = options.width;
        settings.height = options.height;
        settings.fps = options.fps;
        settings.crf = options.crf;
        settings.preset = options.preset;
        settings.tune = options.tune;
        encoder = std::make_unique<VideoEncoder>(settings);
    } else {
        // The frames go into a hidden folder beside DIR, moved into place once all are written.
        const std::filesystem::path framesTarget = Helper::OutputFile::targetPath(options.framesDir);
        std::filesystem::create_directories(framesTarget.parent_path(), error);
        output = std::make_unique<Helper::OutputFile>(framesTarget, options.force, Helper::OutputFile::OUTPUT_FOLDER);
        // Refused before the first frame rather than at the end.
        for (long n = 0; n < frames && !options.force; ++n)
            if (std::filesystem::exists(std::filesystem::symlink_status(output->getTarget() / frameName(n), error)))
                throw Helper::FileException("Exporter::run; '%s' exists (--force replaces it)",
                                            (output->getTarget() / frameName(n)).c_str());
    }
    // Whatever OutputFile removed while preparing is reported before the first frame.
    for (const std::filesystem::path& leftover : output->getRemovedLeftovers())
        std::fprintf(progressStream, "removed '%s', left by an export that did not finish\n", leftover.c_str());

    std::unique_ptr<GentleFilter> gentle;
    if (options.gentle)
        gentle = std::make_unique<GentleFilter>();
    ProgressLine progress(progressStream, terminal, frames);
    for (long n = 0; n < frames; ++n) {
        // Polled before each frame, so a stop takes effect within one frame's work.
        if (stop.load())
            throw Interrupted();
        // The script is advanced in increasing time, frame after frame, never moved back.
        script.update(frameTime(options.from, n, options.fps));
        // apply and restore bracket the scale: the canvas gets the softened picture, and restore
        // is called on the stage's frame before the next update.
        if (gentle)
            gentle->apply(stage->getFrame(), frameTime(options.from, n, options.fps));
        scaler.scale(stage->getFrame(), canvas);
        if (gentle)
            gentle->restore(stage->getFrame());
        if (encoder) {
            encoder->addVideo(canvas);
            // The music is fed up to the start of the next frame, so after frame n the audio ends
            // exactly where frame n + 1 begins: at 60 fps and 48000 Hz, 800 samples a frame.
            music->feed(*encoder, samplesBefore(n + 1, options.fps, VideoEncoder::SAMPLE_RATE));
        } else {
            // The folder as a whole is the OutputFile: its files are written plainly.
            const Helper::Blob png = Helper::writePng(canvas, false);
            // Each frame goes into the temporary folder; commit moves the folder as a whole.
            Helper::writeFile(output->getTemporaryPath() / frameName(n), png.getBytes(),
                              static_cast<size_t>(png.getSize()));
        }
        progress.update(n + 1);
    }
    // The encoder is drained and the file closed before the final stop check.
    if (encoder)
        encoder->finish();
    // A stop that arrives during the last frame or the finish still abandons the export, before
    // commit.
    if (stop.load())
        throw Interrupted();
    output->commit();
    // The closing progress line is written only once the output is in place.
    progress.finish();
}
