#include "support/ShowData.h"

#include <system_error>

#include "support/ArchiveDirectory.h"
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

} // namespace Helper
