/*
 * Reads entries of a RAR archive by extracting the block at the offset recorded at listing,
 * checking the claimed size before extraction and the extracted size after; removal always fails
 * because the archive is not writable.
 */
#include "support/FileRAR.h"

#include "support/ArchiveRAR.h"
#include "support/Exception.h"

namespace Helper {

FileRAR::FileRAR(int32_t fileSize, const std::string& fileName, ArchiveRAR* owner, int64_t blockOffset)
    : File(fileSize, true, false, fileName, owner), offset(blockOffset)
{}

Blob FileRAR::get() const
{
    // The owner is an ArchiveRAR, since the constructor takes only that type.
    const ArchiveRAR* rar = static_cast<const ArchiveRAR*>(archive);
    const char* archivePath = rar->getPath().c_str();
    if (!readable)
        throw Exception("ArchiveRAR::FileRAR::get; Cant read '%s' from '%s' due to read access", name.c_str(),
                        archivePath);
    // Checked before anything is allocated: a small archive may claim (or truly unpack to) gigabytes.
    if (size < 0 || size > ArchiveRAR::MAX_ENTRY_BYTES)
        throw Exception("ArchiveRAR::FileRAR::get; Cant read '%s' from '%s': %lld bytes, more than the %d allowed",
                        name.c_str(), archivePath, static_cast<long long>(static_cast<uint32_t>(size)),
                        ArchiveRAR::MAX_ENTRY_BYTES);
    Blob blob;
    if (!ArchiveRAR::extractAt(blob, offset, rar->getPath()))
        throw Exception("ArchiveRAR::FileRAR::get; Cant read '%s' from '%s'", name.c_str(), archivePath);
    // A mismatch against the listed size means the archive changed after it was listed, so those
    // bytes are not returned.
    if (blob.getSize() != size)
        throw Exception("ArchiveRAR::FileRAR::get; Cant read '%s' from '%s' due to changed filesize", name.c_str(),
                        archivePath);
    return blob;
}

void FileRAR::remove()
{
    throw Exception("ArchiveRAR::FileRAR::remove; Could not remove '%s' from '%s' (no write access to rar-file)",
                    name.c_str(), static_cast<ArchiveRAR*>(archive)->getPath().c_str());
}

} // namespace Helper
