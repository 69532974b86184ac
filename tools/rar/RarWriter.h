#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

#include "support/Blob.h"

// Writes a RAR archive in the 1.5-4.x block format: marker block, archive header, one file
// header (with header CRC and data CRC-32) per entry followed by its bytes, stored uncompressed
// (method 0x30, unpack version 2.0), and the end-of-archive block. Entries are Windows-host
// entries (attributes 0x20 for files, 0x10 plus the directory flag for directories).
// Names may use "/" or "\" and are stored with "\"; a name with bytes above 0x7F is stored as
// UTF-8 with the Unicode-name flag. Failures throw Helper::Exception (Helper::FileException for
// the output file).
class RarWriter {
public:
    // Creates (truncates) the archive file and writes the marker block and archive header.
    explicit RarWriter(const std::string& outputPath);
    // Closes the file; an archive left without finish() has no end-of-archive block.
    ~RarWriter();
    RarWriter(const RarWriter&) = delete;
    RarWriter& operator=(const RarWriter&) = delete;

    void addFile(const std::string& name, const void* data, size_t size, uint32_t dosTime);
    void addFile(const std::string& name, const Helper::Blob& blob, uint32_t dosTime);
    void addDirectory(const std::string& name, uint32_t dosTime);
    // Writes the end-of-archive block and closes the file.
    void finish();

    // Local time in MS-DOS date/time form (years before 1980 become 1980-01-01).
    static uint32_t toDosTime(std::time_t time);

private:
    void addEntry(const std::string& name, const void* data, size_t size, uint32_t dosTime, bool directory);
    void writeBlock(const uint8_t* bytes, size_t size);

    std::string path;
    std::FILE* file;
};
