#pragma once

#include "support/File.h"

namespace Helper {

class ArchiveRAR;

// A file listed by an ArchiveRAR: readable, never writable. Each get() extracts anew.
class FileRAR : public File {
public:
    FileRAR(int32_t size, const std::string& name, ArchiveRAR* archive);
    FileRAR(const FileRAR&) = default;
    FileRAR& operator=(const FileRAR&) = default;

    Blob get() const override;
    // Always throws: the archive is read-only.
    void remove() override;
};

} // namespace Helper
