#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Helper {

class Archive;

// Where a show's data is read from, decided the same way for the player, the exporter, the
// snapshot and script tools and the data locator: the archive when anything of its name lies in
// the folder (from then on every data file comes from it alone), else the folder's own files.
//
//     std::unique_ptr<Helper::Archive> data = Helper::ShowData::open(".");
class ShowData {
public:
    // Opens the data at path: a folder by the rule above, anything else as the archive itself.
    // Throws as ArchiveRAR does when the archive is missing, unreadable or not a regular file.
    static std::unique_ptr<Archive> open(const std::filesystem::path& path);
    // The same; when that is a show in a folder's own files and fallback (another show's folder)
    // holds a show, the names given are read from there where the folder lacks them
    // (ArchiveFallback).
    static std::unique_ptr<Archive> open(const std::filesystem::path& path, const std::filesystem::path& fallback,
                                         const std::vector<std::string>& names);
    // Whether the data is read from a folder's own files (the author's case: worth watching).
    static bool readsFolder(const Archive& data);
    // Whether the show plays without music: an author's folder (read from its own files) with
    // nothing at all of the song's path. A song that is there but can not be read stays an error.
    static bool playsWithoutSong(const Archive& data, const std::filesystem::path& song);
    // Whether folder holds a show: the archive or a loose script. Anything named like the
    // archive counts, so that a folder or FIFO of that name is refused by name where it lies
    // rather than passed over.
    static bool isIn(const std::filesystem::path& folder);
    // The archive's path in folder; the plain name for the working directory ("" or "."), as
    // every message about it has always named it there.
    static std::string archivePath(const std::filesystem::path& folder);

private:
    // The archive's reader, as the build provides it (ShowDataArchive.cpp: the RAR reader; the
    // browser's build has none and refuses the archive as the reader refuses one it can not read).
    static bool archivePresent(const std::string& path);
    static std::unique_ptr<Archive> openArchive(const std::string& path);
};

} // namespace Helper
