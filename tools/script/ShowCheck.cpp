/*
 * Runs the player's start-up checks on a show folder and prints each problem to an error stream.
 * run opens the show's data and the song beside the script, feeds both to a script checker and
 * prints its diagnostics; without data it stops there. It then checks the start-up pictures and,
 * among every picture the show reads, the TGAs whose header asks for top-first rows. A quick flash
 * scan follows only when nothing so far is an error, and its findings are warnings. The result is
 * true when any printed finding is an error.
 */
#include "tools/script/ShowCheck.h"

#include <algorithm>
#include <iostream>
#include <memory>

#include "app/StartupPictures.h"
#include "effects/EffectRoster.h"
#include "effects/OffscreenStage.h"
#include "effects/ScriptChecker.h"
#include "support/Archive.h"
#include "support/Blob.h"
#include "support/Exception.h"
#include "support/Image32.h"
#include "support/ImageCoder.h"
#include "support/ImageCoder_TGA.h"
#include "support/RegularFile.h"
#include "support/Show.h"
#include "support/ShowData.h"
#include "support/XmlParser.h"
#include "tools/script/QuickFlashScan.h"
#include "tools/script/Waveform.h"

namespace {

constexpr const char* TOOL = "quillmarsh-script";

// For example, size(640, 480) gives "640x480".
std::string size(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

std::filesystem::path folderOf(const std::filesystem::path& path)
{
    // A bare file name has an empty parent, which becomes "." so that later joins look in the
    // current folder.
    return path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
}

// How the pictures of the data at folder are named in findings.
std::string placeOf(const std::filesystem::path& folder, const Helper::Archive& data)
{
    // When the data comes from an archive, places are written inside the archive's path.
    if (!Helper::ShowData::readsFolder(data))
        return Helper::ShowData::archivePath(folder) + "/";
    // folder / "" adds a trailing separator, so "show" becomes "show/", while the current folder
    // gives an empty prefix and findings name just the picture.
    return folder == "." ? std::string() : (folder / "").string();
}

} // namespace

std::string ShowCheck::format(const Finding& finding)
{
    return finding.place + ": " + (finding.error ? "error: " : "warning: ") + finding.text;
}

std::optional<std::string> ShowCheck::songBeside(const std::filesystem::path& folder, std::ostream& err)
{
    const std::string song = (folder / Show::SONG).string();
    // A missing song is not a problem and is not reported; only a song that exists but fails
    // require is reported.
    if (!std::filesystem::exists(song))
        return std::nullopt;
    try {
        // require throws for anything but a regular file, so a FIFO or device is never handed on
        // to be read.
        Helper::RegularFile::require(song, "reading the music");
    } catch (const Helper::Exception& e) {
        err << TOOL << ": " << e.what() << "; the music is left out\n";
        return std::nullopt;
    }
    return song;
}

std::vector<ShowCheck::Finding> ShowCheck::startupPictures(const Helper::Archive& data, const std::string& where)
{
    std::vector<Finding> found;
    for (const StartupPictures::Picture& picture : StartupPictures::all()) {
        const std::string wanted = size(picture.width, picture.height) + ", " + picture.use +
                                   (picture.launcher ? " (the launcher opens unless /skipconfig)" : "");
        if (!data.exists(picture.name)) {
            // A missing optional picture is skipped silently; a missing required one is an error.
            if (!picture.optional)
                found.push_back({where + picture.name, true, "missing; the player reads it at start-up: " + wanted});
            continue;
        }
        Helper::Image32 image;
        try {
            data.loadImage(image, picture.name);
        } catch (const Helper::Exception& e) {
            found.push_back(
                {where + picture.name, true, std::string("can not be read: ") + e.what() + " (" + wanted + ")"});
            continue;
        } catch (const char* plain) {
            found.push_back(
                {where + picture.name, true, std::string("can not be read: ") + plain + " (" + wanted + ")"});
            continue;
        }
        // A wrong size is only a warning, because the picture did load.
        if (image.getWidth() != picture.width || image.getHeight() != picture.height)
            found.push_back({where + picture.name, false,
                             "is " + size(image.getWidth(), image.getHeight()) + "; wanted " + wanted});
    }
    return found;
}

std::vector<ShowCheck::Finding> ShowCheck::topFirstPictures(const Helper::Archive& data,
                                                            const std::vector<std::string>& names,
                                                            const std::string& where)
{
    std::vector<Finding> found;
    for (const std::string& name : names) {
        const Helper::ImageCoder_TGA tga;
        // Non-TGA names are skipped before any file is fetched.
        if (!tga.canDecode(name) || !data.exists(name))
            continue;
        if (Helper::ImageCoder_TGA::saysTopFirst(data.getFile(name).get()))
            found.push_back({where + name, false,
                             "the TGA header says the first row is the top one, but TGA rows are read bottom row "
                             "first whatever the header says: it shows upside down (save it with the origin at the "
                             "bottom left)"});
    }
    return found;
}

bool ShowCheck::run(const std::filesystem::path& script, const std::string& text, const Options& options,
                    std::ostream& err)
{
    const std::filesystem::path folder = folderOf(script);
    ScriptChecker checker(EffectRoster::standard());
    std::unique_ptr<Helper::Archive> data;
    try {
        // If the data cannot be opened, the run goes on with the script checks alone; data stays
        // null, so the picture checks are skipped later.
        data = Helper::ShowData::open(folder, options.fallback, StartupPictures::names());
        checker.setData(data.get());
    } catch (const Helper::Exception& e) {
        err << TOOL << ": the pictures are not checked: " << e.what() << '\n';
    }
    if (const std::optional<std::string> song = songBeside(folder, err))
        checker.setSongLength(Waveform::length(*song));
    const Helper::Blob blob(text.data(), static_cast<int32_t>(text.size()));
    Helper::XmlParser parser;
    // The parser is passed in so that the effect names the script uses can be read from the same
    // parse below.
    const std::vector<ScriptChecker::Diagnostic> diagnostics = checker.check(blob, parser);
    for (const ScriptChecker::Diagnostic& diagnostic : diagnostics)
        err << ScriptChecker::format(script.string(), diagnostic) << '\n';
    bool refused = ScriptChecker::hasErrors(diagnostics);
    // Without data there are no pictures to check, so the result is the script's verdict alone.
    if (!data)
        return refused;

    const std::string where = placeOf(folder, *data);
    std::vector<Finding> found;
    if (options.startup)
        found = startupPictures(*data, where);
    // Every TGA the show reads: the start-up ones and those of the effects the script names.
    std::vector<std::string> pictures = StartupPictures::names();
    const EffectRoster roster = EffectRoster::standard();
    for (const std::string& name : OffscreenStage::namesIn(parser)) {
        if (const EffectRoster::Slot* slot = roster.find(name))
            pictures.insert(pictures.end(), slot->pictures.begin(), slot->pictures.end());
    }
    // Sorting and then removing duplicates drops names shared by the start-up pictures and by
    // several effects, so each TGA gets at most one warning.
    std::sort(pictures.begin(), pictures.end());
    pictures.erase(std::unique(pictures.begin(), pictures.end()), pictures.end());
    for (Finding& finding : topFirstPictures(*data, pictures, where))
        found.push_back(std::move(finding));
    for (const Finding& finding : found) {
        err << format(finding) << '\n';
        refused = refused || finding.error;
    }
    // The flash scan runs only on a show the player would accept, and its findings never change
    // the result.
    if (options.flashes && !refused) {
        for (const QuickFlashScan::Finding& flash : QuickFlashScan::scan(*data, blob)) {
            // A flash with no on-screen entries is placed at 1:1 of the script.
            const QuickFlashScan::OnScreen* first = flash.entries.empty() ? nullptr : &flash.entries.front();
            const std::string place =
                script.string() + ":" +
                (first ? std::to_string(first->line) + ":" + std::to_string(first->column) : std::string("1:1"));
            err << format({place, false,
                           "flashes: " + QuickFlashScan::describe(flash) +
                               " (a quick scan; quillmarsh-script flashes measures at full size)"})
                << '\n';
        }
    }
    return refused;
}
