#pragma once

#include <filesystem>
#include <string>

namespace Helper {

// A file that appears complete or not at all: written under a hidden temporary name in the
// target's own folder (so the final rename stays on one file system) and renamed over the
// target by commit(). Destroyed without commit, the temporary file is removed; an existing
// target is never touched before commit, and commit replaces it only when asked to.
class OutputFile {
public:
    // Throws Helper::FileException when the folder is missing, the target is a folder, the
    // target exists and replace is false, or the temporary file can not be made.
    OutputFile(const std::filesystem::path& target, bool replace);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Absolute path of the temporary file to write.
    const std::filesystem::path& getTemporaryPath() const { return temporary; }
    const std::filesystem::path& getTarget() const { return target; }

    // Moves the temporary file onto the target; once.
    void commit();

private:
    std::filesystem::path target;
    std::filesystem::path temporary;
    bool replace;
    bool committed = false;
};

} // namespace Helper
