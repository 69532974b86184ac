#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace Helper {
class Archive;
} // namespace Helper

// quillmarsh-script check: the player's start-up verdict on a show in one run. The script's
// diagnostics (ScriptChecker, with every picture the named effects lack or can not use), the
// pictures the player reads before the first frame, TGAs whose header asks for the first row on
// top, and a quick flash scan whose failures are warnings. Lines go to standard error as
// "PLACE: error|warning: text", PLACE a script's FILE:LINE:COLUMN or a picture's path.
//
//     ShowCheck::Options options;
//     options.fallback = DataLocator(DataLocator::ownExecutable()).fallbackFolder();
//     const bool refused = ShowCheck::run("script.kzml", text, options, std::cerr);
class ShowCheck {
public:
    struct Options {
        // Another show whose start-up pictures the folder may borrow, as the player does.
        std::filesystem::path fallback;
        // The pictures the player reads at start-up besides the effects'.
        bool startup = true;
        // The quick flash scan (only of a script without errors).
        bool flashes = true;
    };
    struct Finding {
        std::string place;
        bool error;
        std::string text;
    };

    // Writes every finding to err; true when one is an error (the player would refuse the show).
    static bool run(const std::filesystem::path& script, const std::string& text, const Options& options,
                    std::ostream& err);

    // The start-up pictures data lacks or can not use (errors), or has at another size
    // (warnings). where: how a picture's place is written, e.g. "show/" or "quillmarsh.rar/".
    static std::vector<Finding> startupPictures(const Helper::Archive& data, const std::string& where);
    // A warning for each TGA among names in data whose header asks for the first row on top.
    static std::vector<Finding> topFirstPictures(const Helper::Archive& data, const std::vector<std::string>& names,
                                                 const std::string& where);
    // The song beside the script when it is a regular file (never a FIFO or device to block on);
    // anything else is said on err.
    static std::optional<std::string> songBeside(const std::filesystem::path& folder, std::ostream& err);
    static std::string format(const Finding& finding);
};
