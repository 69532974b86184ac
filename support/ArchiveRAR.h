#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/Archive.h"
#include "support/FileRAR.h"

namespace Helper {

// Read-only archive over a RAR 1.5-4.x file (RAR 2.0 compression, later LZSS / PPMd / filters,
// solid archives). Listed once; every get() reopens the file by its path and extracts.
class ArchiveRAR : public Archive {
public:
    // Throws when the file yields no entries (missing, unreadable, not RAR 1.5-4.x, empty) or
    // is there but is not a regular file (a folder, a FIFO, a device), naming it.
    ArchiveRAR(std::string archivePath, std::string archivePassword);
    ~ArchiveRAR() override;

    bool exists(const std::string& name) const override;
    int getFileCount() const override;
    File& getFile(int index) override;
    File& getFile(const std::string& name) override;
    const File& getFile(int index) const override;
    const File& getFile(const std::string& name) const override;

    // The largest entry read: twice the largest picture a decoder accepts (64 MB of pixels).
    static constexpr int32_t MAX_ENTRY_BYTES = 128 << 20;
    // What opening refuses: a path that is no regular file, and one that is no archive.
    static constexpr const char* NOT_REGULAR = "ArchiveRAR::ArchiveRAR; '%s' is not a regular file";
    static constexpr const char* NOT_FOUND = "ArchiveRAR::ArchiveRAR; '%s' was not found";

    // Always throws: the archive is read-only.
    void createFile(const std::string& name, const Blob& blob) override;

    const std::string& getPath() const { return path; }
    const std::string& getPassword() const { return password; }

    // One listed entry: its name as stored (bytes, or UTF-8 for a name stored as Unicode), its
    // unpacked size and the position of its block in the archive file.
    struct Entry {
        std::string name;
        uint64_t size;
        int64_t offset;
    };
    struct Listing {
        // False when the file can not be opened, is not a RAR archive or has no entries at
        // all; an archive of directories only is valid and lists nothing.
        bool valid = false;
        std::vector<Entry> entries; // every entry that is not a directory, in archive order
        // The listing broke off before the archive's end: truncated or damaged.
        bool damaged = false;
    };
    static Listing list(const std::string& path);
    // Whether anything at all is named path (a folder, a FIFO or a dangling link too): the
    // choice between the archive and the folder, so that such a thing is refused by name
    // rather than passed over.
    static bool isPresent(const std::string& path);
    // Extracts the entry whose block starts at offset (as listed), straight into blob. False
    // when it can not be read or unpacked.
    static bool extractAt(Blob& blob, int64_t offset, const std::string& path);
    // Extracts the entry whose name equals name when "/" and "\" count as one character
    // (the last one of that name, as the listing keeps the last), straight into blob.
    // False when there is no such entry or it can not be unpacked.
    static bool extract(Blob& blob, const std::string& name, const std::string& path, const std::string& password);

private:
    const FileRAR& findFile(int index) const;
    const FileRAR& findFile(const std::string& name) const;

    std::string path;
    std::string password;
    std::map<std::string, FileRAR> files;
    // Its listing broke off (Listing::damaged): a missing name is then said to be lost with it.
    bool damaged = false;
};

} // namespace Helper
