#pragma once

#include "support/File.h"

namespace Helper {

class ArchiveRAR;

// A file listed by an ArchiveRAR: readable, never writable. Each get() extracts anew.
class FileRAR : public File {
public:
    // offset: where the entry's block starts in the archive file, so get() needs no search.
    FileRAR(int32_t fileSize, const std::string& fileName, ArchiveRAR* owner, int64_t blockOffset);
    FileRAR(const FileRAR&) = default;
    FileRAR& operator=(const FileRAR&) = default;

    Blob get() const override;
    // Always throws: the archive is read-only.
    void remove() override;

private:
    int64_t offset;
};

} // namespace Helper
