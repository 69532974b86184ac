#include "support/ShowData.h"

#include <system_error>

#include "support/ArchiveDirectory.h"
#include "support/ArchiveFallback.h"
#include "support/Show.h"

namespace Helper {

namespace {

bool isWorkingDirectory(const std::filesystem::path& folder) { return folder.empty() || folder == "."; }

} // namespace

std::string ShowData::archivePath(const std::filesystem::path& folder)
{
    return isWorkingDirectory(folder) ? std::string(Show::ARCHIVE) : (folder / Show::ARCHIVE).string();
}

bool ShowData::isIn(const std::filesystem::path& folder)
{
    std::error_code error;
    return archivePresent(archivePath(folder)) || std::filesystem::exists(folder / Show::SCRIPT, error);
}

std::unique_ptr<Archive> ShowData::open(const std::filesystem::path& path)
{
    std::error_code error;
    if (!isWorkingDirectory(path) && !std::filesystem::is_directory(path, error))
        return openArchive(path.string());
    const std::string archive = archivePath(path);
    if (archivePresent(archive))
        return openArchive(archive);
    // The directory archive reads any path that starts with "." as the working directory.
    if (isWorkingDirectory(path))
        return std::make_unique<ArchiveDirectory>(".", true);
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return std::make_unique<ArchiveDirectory>(error ? path.string() : absolute.string(), true);
}

std::unique_ptr<Archive> ShowData::open(const std::filesystem::path& path, const std::filesystem::path& fallback,
                                        const std::vector<std::string>& names)
{
    std::unique_ptr<Archive> data = open(path);
    std::error_code error;
    // Only a show (a folder with its script) borrows; an empty folder fails as it always has.
    if (fallback.empty() || !readsFolder(*data) || !isIn(path.empty() ? "." : path) || !isIn(fallback) ||
        std::filesystem::equivalent(path.empty() ? "." : path, fallback, error))
        return data;
    return std::make_unique<ArchiveFallback>(std::move(data), open(fallback), names);
}

bool ShowData::readsFolder(const Archive& data)
{
    if (const auto* both = dynamic_cast<const ArchiveFallback*>(&data))
        return readsFolder(both->getOwn());
    return dynamic_cast<const ArchiveDirectory*>(&data) != nullptr;
}

bool ShowData::playsWithoutSong(const Archive& data, const std::filesystem::path& song)
{
    // Not found is no such name; a name that can not be looked at (file_type::none) is not "nothing".
    std::error_code error;
    return readsFolder(data) &&
           std::filesystem::symlink_status(song, error).type() == std::filesystem::file_type::not_found;
}

} // namespace Helper
