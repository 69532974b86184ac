// ShowData's archive reader in the browser build: none (the page serves the archive's files
// loose), so an archive found in the data is refused with the reader's own messages.
#include <sys/stat.h>

#include "support/ArchiveRAR.h"
#include "support/Exception.h"
#include "support/ShowData.h"

namespace Helper {

bool ShowData::archivePresent(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

std::unique_ptr<Archive> ShowData::openArchive(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        throw Exception(ArchiveRAR::NOT_REGULAR, path.c_str());
    throw Exception(ArchiveRAR::NOT_FOUND, path.c_str());
}

} // namespace Helper
