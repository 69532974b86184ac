#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "support/Blob.h"

namespace Helper {

class Archive;

// One listed file of an archive. Archives hold their files by value in their listing;
// a reference from Archive::getFile stays valid until the entry is removed or the archive
// is destroyed.
class File {
public:
    File() = default;
    File(int32_t fileSize, bool canRead, bool canWrite, std::string fileName, Archive* owner)
        : size(fileSize), readable(canRead), writable(canWrite), name(std::move(fileName)), archive(owner)
    {}
    virtual ~File() = default;

    // The file's contents as a new Blob (position 0).
    virtual Blob get() const = 0;
    // Deletes the file from its archive; this object is destroyed by the call.
    virtual void remove() = 0;

    // Size in bytes recorded when the file was listed or created.
    int32_t getSize() const { return size; }
    bool isReadable() const { return readable; }
    bool isWritable() const { return writable; }
    // Name within the archive, "/"-separated: the listing key.
    const std::string& getName() const { return name; }
    Archive* getArchive() const { return archive; }

protected:
    File(const File&) = default;
    File& operator=(const File&) = default;

    int32_t size = 0;
    bool readable = false;
    bool writable = false;
    std::string name;
    Archive* archive = nullptr; // not owned
};

} // namespace Helper
