#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace Helper {

// A file (or a folder of files) that appears complete or not at all: written under a hidden
// temporary name in the target's own folder, ".NAME.part-XXXXXX" (so the final rename stays on
// one file system), and moved onto the target by commit(). Destroyed without commit, the
// temporary is removed; an existing target is never touched before commit, and commit replaces
// it only when asked to. Every tool that writes a file writes it through this class.
//
// While it lives, the temporary is held under an exclusive flock(). A temporary left by a run
// that was killed holds no lock any more: the next OutputFile into the same folder, for any
// target, removes it, and leaves alone the one of a run still writing.
//
// Only a regular file is ever replaced: a target that is a device or a FIFO is refused here
// (writeWhole writes such a target straight instead).
class OutputFile {
public:
    enum Kind {
        // One file.
        OUTPUT_FILE,
        // A folder of files: commit renames it onto a missing target, or moves its files into
        // an existing target folder.
        OUTPUT_FOLDER
    };

    // Throws Helper::FileException when the folder is missing, the target is a folder or
    // another file that is not a regular one (or, for OUTPUT_FOLDER, something other than a
    // folder), the target exists and replace is false
    // (for OUTPUT_FOLDER: never; the files in it are what may be replaced), or the temporary
    // can not be made.
    OutputFile(const std::filesystem::path& path, bool replaceTarget, Kind outputKind = OUTPUT_FILE);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Absolute path of the temporary file (or folder) to write.
    const std::filesystem::path& getTemporaryPath() const { return temporary; }
    const std::filesystem::path& getTarget() const { return target; }
    // The temporaries of earlier runs in the target's folder that the constructor removed.
    const std::vector<std::filesystem::path>& getRemovedLeftovers() const { return leftovers; }

    // Moves the temporary onto the target; once. Throws Helper::FileException when the target
    // (or, for a folder, a file in it) appeared meanwhile and replace is false, or on an error.
    void commit();

    // The absolute, lexically normal path the target is known by: "shots/" and "shots/." name
    // "shots".
    static std::filesystem::path targetPath(const std::filesystem::path& path);
    // The hidden temporary names of `target` look like this, followed by six characters; the
    // name is cut when the whole would be too long for the folder.
    static std::string temporaryPrefix(const std::filesystem::path& path);
    // Whether a file name has the shape of a temporary: ".NAME.part-" and six letters or digits.
    static bool isTemporaryName(const std::string& name);
    // Removes the temporaries in `target`'s folder (of any target) that no live OutputFile
    // holds; returns their paths.
    static std::vector<std::filesystem::path> removeLeftovers(const std::filesystem::path& path);

private:
    void create();
    void commitFolder();
    void removeTemporary() noexcept;

    std::filesystem::path target;
    std::filesystem::path temporary;
    std::vector<std::filesystem::path> leftovers;
    bool replace;
    Kind kind;
    // The open temporary, locked; -1 when none.
    int lockDescriptor = -1;
    bool committed = false;
};

// Writes size bytes to path, created or emptied first. Throws Helper::FileException
// "Helper::writeFile; Could not write 'PATH': REASON". Meant for the files of a folder that is
// itself an OutputFile; a file of its own is written with writeWhole.
void writeFile(const std::filesystem::path& path, const void* bytes, std::size_t size);
// Writes size bytes to target as a whole or not at all (an OutputFile that replaces it). "-"
// and /dev/stdout are standard output (/dev/stderr, /dev/fd/N likewise their descriptors), and
// a character device or FIFO (or a link to one) is written straight, as a shell's '>' would:
// there is no file there to replace. Every write and the close are checked; failures throw
// Helper::FileException naming the target.
void writeWhole(const std::filesystem::path& target, const void* bytes, std::size_t size);
// Whether writeWhole writes target straight: a descriptor's name, a device or a FIFO.
bool writesStraight(const std::filesystem::path& target);
// Flushes standard output and throws Helper::FileException when anything written to it
// (through stdio or std::cout) failed: a full disk or a closed pipe is an error, not success.
void finishStandardOutput();

} // namespace Helper
