// snapshot: runs the timeline offscreen (script, effects and archive; no display, no sound) at a
// fixed frame rate from time 0, so that stateful effects evolve as in a real run, and writes the
// frames at the chosen times as PNG pictures. Each frame is its time's alone: the same whatever
// other times are asked with it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "effects/OffscreenStage.h"
#include "flash/GentleStill.h"
#include "launcher/Launcher.h"
#include "support/Archive.h"
#include "support/BitmapFont.h"
#include "support/BlitterMMX.h"
#include "support/Exception.h"
#include "support/Image32.h"
#include "support/OutputFile.h"
#include "support/PngWriter.h"
#include "support/Show.h"
#include "support/ShowData.h"
#include "timeline/Script.h"

namespace {

void usage()
{
    std::fputs("usage: snapshot DATA OUTDIR [--fps N] [--gentle] [--sheet NAME.png] [--launcher] TIME...\n"
               "Runs the demo's timeline offscreen from time 0 at N frames per second (default 50)\n"
               "and writes the 512 x 256 frame at each TIME (seconds) as OUTDIR/frame_TIME.png.\n"
               "  DATA   quillmarsh.rar, or a folder holding the loose data files\n"
               "  --gentle  frames as the gentle player shows them: flashes softened, the filter\n"
               "           run over every frame from 0\n"
               "  --sheet  also writes all chosen frames, labelled, into one picture in OUTDIR\n"
               "  --launcher  also writes OUTDIR/launcher.png: the launcher's picture and buttons\n"
               "           as it first shows them, Play highlighted as under the mouse\n",
               stderr);
}

void writePicture(const std::filesystem::path& path, const Helper::Image& image)
{
    // The PNG is built whole in memory and written in one go, then the path is printed on standard
    // output.
    const Helper::Blob png = Helper::writePng(image, false);
    Helper::writeWhole(path, png.getBytes(), static_cast<size_t>(png.getSize()));
    std::printf("snapshot: %s\n", path.string().c_str());
}

std::string label(double time)
{
    char text[32];
    // Zero-padded to seven characters with two decimals, so 3.5 becomes 0003.50 and file names
    // sort by time.
    std::snprintf(text, sizeof text, "%07.2f", time);
    return text;
}

// The launcher's picture as it first shows, Play highlighted as under the mouse.
void writeLauncher(Helper::Archive& archive, Helper::BlitterMMX& blitter, const std::filesystem::path& path)
{
    // The launcher's canvas: its background at (0, 0) and its buttons where its table puts them.
    Helper::Image32 canvas(Launcher::WIDTH, Launcher::HEIGHT), background;
    blitter.clear(canvas, *canvas.getRect(), false);
    archive.loadImage(background, Launcher::BACKGROUND_FILE);
    blitter.blit(background, *background.getRect(), canvas, 0, 0, Helper::BLIT_BLEND);
    for (const Launcher::ButtonLayout& button : Launcher::BUTTONS) {
        Helper::Image32 picture;
        // The first button in the table is drawn with its highlight picture, every other button
        // with its normal one.
        const bool first = &button == &Launcher::BUTTONS.front();
        archive.loadImage(picture, first ? button.highlight : button.picture);
        blitter.blit(picture, *picture.getRect(), canvas, button.x, button.y, Helper::BLIT_BLEND);
    }
    writePicture(path, canvas);
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    double fps = OffscreenStage::RUN_FPS;
    std::string sheetName;
    bool launcher = false;
    bool gentle = false;
    std::vector<double> times;
    std::vector<std::string> positional;
    // Arguments may come in any order: the first two non-options are DATA and OUTDIR, and every
    // later one is a time; --fps and --sheet consume the argument after them.
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--fps" && i + 1 < args.size())
            fps = std::atof(args[++i].c_str());
        else if (args[i] == "--sheet" && i + 1 < args.size())
            sheetName = args[++i];
        else if (args[i] == "--launcher")
            launcher = true;
        else if (args[i] == "--gentle")
            gentle = true;
        else if (positional.size() < 2)
            positional.push_back(args[i]);
        else
            times.push_back(std::atof(args[i].c_str()));
    }
    if (positional.size() != 2 || times.empty() || fps <= 0) {
        usage();
        return 1;
    }
    // Sorted so the times are visited in ascending order, and so the sheet's labels, taken from
    // times[i], line up with shots[i].
    std::sort(times.begin(), times.end());
    const std::filesystem::path outDir = positional[1];

    try {
        std::filesystem::create_directories(outDir);
        const std::filesystem::path data = std::filesystem::absolute(positional[0]);

        const std::unique_ptr<Helper::Archive> archive = Helper::ShowData::open(data);
        OffscreenStage stage(*archive);
        Helper::BlitterMMX& blitter = stage.getBlitter();
        Helper::Image32& frame = stage.getFrame();

        // The launcher picture is made from the archive alone, before any timeline work.
        if (launcher)
            writeLauncher(*archive, blitter, outDir / "launcher.png");

        Helper::BitmapFont font(*archive, 2);
        Script& script = stage.loadScript();
        std::unique_ptr<GentleStill> gentleStill;
        // Built before the run starts, so its filter sees every frame from time 0.
        if (gentle)
            gentleStill = std::make_unique<GentleStill>(stage);
        std::printf("snapshot: script of %zu entries, %.2f s long\n", script.getEntries().size(), script.getLength());

        const auto started = std::chrono::steady_clock::now();
        std::vector<std::unique_ptr<Helper::Image32>> shots;
        for (const double time : times) {
            // A false result means the script ended before this time; this time and every later
            // one are skipped.
            if (!stage.runTo(time, fps)) {
                std::printf("snapshot: the script ended at %.2f s\n", stage.getRunTime());
                break;
            }
            const std::filesystem::path path = outDir / ("frame_" + label(time) + ".png");
            writePicture(path, frame);
            // Each shot is a copy, because the stage draws every later frame into the same image.
            shots.push_back(std::make_unique<Helper::Image32>(frame.getWidth(), frame.getHeight()));
            blitter.blit(frame, *frame.getRect(), *shots.back(), 0, 0, Helper::BLIT_COPY);
        }

        if (!sheetName.empty() && !shots.empty()) {
            // Two columns of frames, each with its time in the demo's own font.
            const int columns = 2, rows = static_cast<int>((shots.size() + 1) / 2);
            // A cell per frame: its label in the 18 rows above it, 4 columns and 2 rows of gutter after it.
            const int cellWidth = Show::FRAME_WIDTH + 4, cellHeight = Show::FRAME_HEIGHT + 20;
            // For example, with a 512 x 256 frame and 3 shots, the sheet is 2*516+4 = 1036 wide
            // and 2*276+4 = 556 high, with a 4-pixel border at the top and left.
            Helper::Image32 sheet(columns * cellWidth + 4, rows * cellHeight + 4);
            blitter.clear(sheet, *sheet.getRect(), false);
            for (size_t i = 0; i < shots.size(); ++i) {
                const int x = 4 + static_cast<int>(i % columns) * cellWidth;
                const int y = 4 + static_cast<int>(i / columns) * cellHeight;
                blitter.blit(*shots[i], *shots[i]->getRect(), sheet, x, y + 18, Helper::BLIT_COPY);
                // The label sits in the 18 rows above its frame, inset 2 pixels across and 1 down.
                font.drawText(sheet, x + 2, y + 1, "t = " + label(times[i]) + " s");
            }
            const std::filesystem::path path = outDir / sheetName;
            writePicture(path, sheet);
        }
        // Timed from just before the first runTo, so loading the archive and script is not
        // counted.
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        // Reports the frames the stage ran, not the number of pictures written.
        std::printf("snapshot: %ld frames in %.1f s\n", stage.getRunFrames(), seconds);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "snapshot: %s\n", e.what());
        return 1;
    } catch (const char* message) {
        std::fprintf(stderr, "snapshot: %s\n", message);
        return 1;
    }
    return 0;
}
