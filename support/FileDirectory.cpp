/*
 * Reads and deletes directory-archive files, refusing each when the flags set at listing forbid
 * it; both hand the listing name to the owning archive, which does the work.
 */
#include "support/FileDirectory.h"

#include "support/ArchiveDirectory.h"
#include "support/Exception.h"

namespace Helper {

FileDirectory::FileDirectory(int32_t fileSize, bool canRead, bool canWrite, const std::string& fileName,
                             ArchiveDirectory* owner)
    : File(fileSize, canRead, canWrite, fileName, owner)
{}

Blob FileDirectory::get() const
{
    if (!readable)
        throw Exception("ArchiveDirectory::FileDirectory; Cant read '%s' due to no read access", name.c_str());
    // The size recorded at listing goes along with the name.
    return static_cast<ArchiveDirectory*>(archive)->getData(name, size);
}

void FileDirectory::remove()
{
    if (!writable)
        throw Exception("ArchiveDirectory::FileDirectory; Cant remove '%s' due to no write access!", name.c_str());
    // The archive erases this object; hand it a name that outlives us.
    const std::string key = name;
    static_cast<ArchiveDirectory*>(archive)->remove(key);
}

} // namespace Helper
