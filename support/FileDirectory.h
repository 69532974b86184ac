/*
 * Declares the File kind an ArchiveDirectory lists; it takes read and write access flags from its
 * creator and is copyable.
 */
#pragma once

#include "support/File.h"

namespace Helper {

class ArchiveDirectory;

// A file listed by an ArchiveDirectory.
class FileDirectory : public File {
public:
    FileDirectory(int32_t fileSize, bool canRead, bool canWrite, const std::string& fileName, ArchiveDirectory* owner);
    FileDirectory(const FileDirectory&) = default;
    FileDirectory& operator=(const FileDirectory&) = default;

    Blob get() const override;
    void remove() override;
};

} // namespace Helper
