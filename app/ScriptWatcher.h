#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// Notices when a file on disk changes. Each look is one stat() call, cheap enough for every
// frame; the file is read only when its time, size or inode moved (editors that save by
// renaming a new file over the old one change the inode), and reported only when its bytes
// differ from those seen last.
//
//     ScriptWatcher watcher("script.kzml");
//     if (std::optional<std::string> text = watcher.poll()) reload(*text);
class ScriptWatcher {
public:
    // Takes the file as it is now as the known state.
    explicit ScriptWatcher(const std::filesystem::path& file);

    // The file's bytes when they changed since the last look; nothing otherwise, also while
    // the file is missing or unreadable (a save in progress).
    std::optional<std::string> poll();

    const std::filesystem::path& getPath() const { return path; }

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
    Stamp stamp;
    std::optional<std::string> known;
};
