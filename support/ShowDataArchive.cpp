// ShowData's archive reader in the native build: the RAR reader.
#include "support/ArchiveRAR.h"
#include "support/ShowData.h"

namespace Helper {

bool ShowData::archivePresent(const std::string& path) { return ArchiveRAR::isPresent(path); }

std::unique_ptr<Archive> ShowData::openArchive(const std::string& path)
{
    return std::make_unique<ArchiveRAR>(path, "");
}

} // namespace Helper
