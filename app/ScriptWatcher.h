#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

// Notices when a file on disk changes, and hands its bytes over only once the save is over.
// Each look is one stat() call, cheap enough for every frame. A change of time, size or inode
// (editors that save by renaming a new file over the old one change the inode) starts a wait:
// the file is read when it has looked the same for SETTLE_SECONDS, so an editor that truncates
// and writes in pieces is never caught half way. An empty file is a save in progress too. The
// bytes are reported only when they differ from those seen last.
//
//     ScriptWatcher watcher(Show::SCRIPT);
//     if (std::optional<std::string> text = watcher.poll()) reload(*text);
class ScriptWatcher {
public:
    // Seconds of a steady clock.
    using Clock = std::function<double()>;
    static constexpr double SETTLE_SECONDS = 0.3;

    // Takes the file as it is now as the known state. Without a clock, the steady clock.
    explicit ScriptWatcher(const std::filesystem::path& file, Clock clock = nullptr);

    // The file's bytes when they changed and have settled since the last look; nothing
    // otherwise, also while the file is missing, empty or unreadable (a save in progress).
    // Throws Helper::Exception, naming the file, when it has grown past Script::MAX_BYTES.
    std::optional<std::string> poll();

    const std::filesystem::path& getPath() const { return path; }
    // Whether the last look found the file empty and holding still for SETTLE_SECONDS: no
    // longer a save in progress but a file left empty, which the author should be told of.
    bool isLeftEmpty() const { return leftEmpty; }

private:
    struct Stamp {
        bool exists = false;
        int64_t seconds = 0;
        int64_t nanoseconds = 0;
        uint64_t size = 0;
        uint64_t inode = 0;
        bool operator==(const Stamp&) const = default;
    };
    Stamp look() const;

    std::filesystem::path path;
    Clock clock;
    // What was taken last, and the newest different look with the time it was first seen.
    Stamp stamp;
    Stamp seen;
    double seenSince = 0.0;
    std::optional<std::string> known;
    bool leftEmpty = false;
};
