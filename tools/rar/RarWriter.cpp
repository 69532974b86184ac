/*
 * Builds a RAR archive by appending blocks to one open file in call order: the constructor writes
 * the marker and the archive header, each addFile or addDirectory appends a file header, its name
 * and the raw bytes, and finish appends the end block and closes the file. Every header carries
 * the low 16 bits of a zlib CRC-32 over its bytes after the CRC field, computed by seal once all
 * other fields are set. The file pointer also serves as the finished state: it is null after
 * finish, so any later add or finish throws.
 */
#include "tools/rar/RarWriter.h"

#include <endian.h>
#include <zlib.h>

#include "support/Exception.h"
#include "support/FileException.h"

namespace {

// Written as is, without seal, before the archive header in the constructor.
constexpr uint8_t MARKER[7] = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x00};

constexpr uint8_t TYPE_ARCHIVE = 0x73;
constexpr uint8_t TYPE_FILE = 0x74;
constexpr uint8_t TYPE_END = 0x7B;

constexpr uint16_t FLAG_DIRECTORY = 0x00E0; // dictionary bits all set
constexpr uint16_t FLAG_UNICODE = 0x0200;
constexpr uint16_t FLAG_SKIP_IF_UNKNOWN = 0x4000;
constexpr uint16_t FLAG_LONG_BLOCK = 0x8000; // a data area follows the header

constexpr uint8_t HOST_WIN32 = 2;
constexpr uint8_t UNPACK_VERSION = 20;
constexpr uint8_t METHOD_STORE = 0x30;
constexpr uint32_t ATTR_DIRECTORY = 0x10;
constexpr uint32_t ATTR_ARCHIVE = 0x20;

// On-disk blocks, little-endian fields.
struct __attribute__((packed)) BlockHeader {
    uint16_t crc; // low 16 bits of the CRC-32 of the header after this field
    uint8_t type;
    uint16_t flags;
    uint16_t size; // whole header, name included
};
// packed keeps each struct byte for byte in its on-disk layout, and these asserts catch any
// padding that would change the sizes written or hashed.
static_assert(sizeof(BlockHeader) == 7);

struct __attribute__((packed)) ArchiveHeader {
    BlockHeader block;
    uint16_t reserved1;
    uint32_t reserved2;
};
static_assert(sizeof(ArchiveHeader) == 13);

struct __attribute__((packed)) FileHeader {
    BlockHeader block;
    uint32_t packedSize;
    uint32_t unpackedSize;
    uint8_t hostOs;
    uint32_t fileCrc;
    uint32_t time; // MS-DOS date and time
    uint8_t unpackVersion;
    uint8_t method;
    uint16_t nameSize;
    uint32_t attributes;
    // the name follows
};
static_assert(sizeof(FileHeader) == 32);

constexpr size_t FILE_HEADER_SIZE = sizeof(FileHeader);

BlockHeader blockHeader(uint8_t type, uint16_t flags, size_t size)
{
    // The CRC stays zero until seal fills it in. size is cut to 16 bits, so callers must keep a
    // header under 0x10000 bytes; addEntry checks the name length for this.
    return {0, type, htole16(flags), htole16(static_cast<uint16_t>(size))};
}

// Sets the header CRC over the header after the CRC field and the name bytes that follow it.
template <typename Header>
void seal(Header& header, const std::string& name = std::string())
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&header);
    // Starts two bytes in, past the crc field itself, so the CRC does not depend on the value it
    // is stored in; the name bytes are chained onto the same running CRC.
    uLong crc = crc32(0L, bytes + 2, static_cast<uInt>(sizeof header - 2));
    crc = crc32(crc, reinterpret_cast<const Bytef*>(name.data()), static_cast<uInt>(name.size()));
    // Only the low 16 bits are kept: a CRC-32 of 0x1234ABCD stores 0xABCD.
    header.block.crc = htole16(static_cast<uint16_t>(crc));
}

uint32_t dataCrc(const void* data, size_t size)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    const Bytef* p = static_cast<const Bytef*>(data);
    while (size > 0) {
        // zlib's crc32 takes a uInt length, so a size_t buffer is fed in pieces of at most
        // 0x40000000 bytes; a 3 GiB buffer takes three calls.
        const uInt chunk = size > 0x40000000u ? 0x40000000u : static_cast<uInt>(size);
        crc = crc32(crc, p, chunk);
        p += chunk;
        size -= chunk;
    }
    return static_cast<uint32_t>(crc);
}

} // namespace

// The file is opened in the initializer list, so a failed open throws before anything is written,
// and a successful one is followed straight away by the two header blocks.
RarWriter::RarWriter(const std::string& outputPath) : path(outputPath), file(std::fopen(outputPath.c_str(), "wb"))
{
    if (!file)
        throw Helper::FileException("RarWriter::RarWriter; Could not create '%s'", path.c_str());
    ArchiveHeader header{blockHeader(TYPE_ARCHIVE, 0, sizeof(ArchiveHeader)), 0, 0};
    seal(header);
    writeBlock(MARKER, sizeof MARKER);
    writeBlock(reinterpret_cast<const uint8_t*>(&header), sizeof header);
}

RarWriter::~RarWriter()
{
    if (file)
        std::fclose(file);
}

uint32_t RarWriter::toDosTime(std::time_t time)
{
    std::tm t{};
    localtime_r(&time, &t);
    // tm_year counts from 1900 and DOS years from 1980, so earlier years cannot be encoded and are
    // clamped to the earliest DOS time.
    if (t.tm_year < 80)
        return (1u << 5 | 1u) << 16; // 1980-01-01 00:00:00
    // The year since 1980 goes in bits 9 and up, the month 1..12 in bits 5-8 and the day in bits
    // 0-4; tm_mon is 0-based, hence the +1.
    const uint32_t date = static_cast<uint32_t>((t.tm_year - 80) << 9 | (t.tm_mon + 1) << 5 | t.tm_mday);
    // Seconds are halved because DOS time has two-second resolution: 13:07:09 gives 13<<11 | 7<<5
    // | 4 = 26852.
    const uint32_t clock = static_cast<uint32_t>(t.tm_hour << 11 | t.tm_min << 5 | t.tm_sec / 2);
    return date << 16 | clock;
}

void RarWriter::addFile(const std::string& name, const void* data, size_t size, uint32_t dosTime)
{
    addEntry(name, data, size, dosTime, false);
}

void RarWriter::addFile(const std::string& name, const Helper::Blob& blob, uint32_t dosTime)
{
    addEntry(name, blob.getBytes(), static_cast<size_t>(blob.getSize()), dosTime, false);
}

void RarWriter::addDirectory(const std::string& name, uint32_t dosTime) { addEntry(name, nullptr, 0, dosTime, true); }

void RarWriter::addEntry(const std::string& name, const void* data, size_t size, uint32_t dosTime, bool directory)
{
    if (!file)
        throw Helper::Exception("RarWriter::addFile; '%s' is already finished", path.c_str());
    // The header's 16-bit size must hold the fixed 32 bytes plus the name, so the name may be at
    // most 0xFFFF - 32 bytes; empty names and names holding a NUL byte are refused.
    if (name.empty() || name.size() > 0xFFFF - FILE_HEADER_SIZE || name.find('\0') != std::string::npos)
        throw Helper::Exception("RarWriter::addFile; Invalid entry name '%s'", name.c_str());
    // Sizes above 4 GiB would need the 64-bit header fields, which this writer does not write.
    if (size > 0xFFFFFFFFu)
        throw Helper::Exception("RarWriter::addFile; '%s' is too large (%zu bytes)", name.c_str(), size);

    // Replacing '/' with '\\' keeps the length the same, so the size check above still holds for
    // stored.
    std::string stored = name;
    bool unicode = false;
    for (char& c : stored) {
        if (c == '/')
            c = '\\';
        if (static_cast<unsigned char>(c) > 0x7F)
            unicode = true;
    }

    uint16_t flags = FLAG_LONG_BLOCK;
    if (directory)
        flags |= FLAG_DIRECTORY;
    if (unicode)
        flags |= FLAG_UNICODE; // no zero byte in the name: the whole name is UTF-8

    // Every field below is assigned before seal hashes all 32 bytes, so no uninitialised byte
    // enters the CRC or the file.
    FileHeader header;
    header.block = blockHeader(TYPE_FILE, flags, FILE_HEADER_SIZE + stored.size());
    // Stored entries keep their bytes unchanged, so the packed and unpacked sizes are equal; the 4
    // GiB check above makes both casts lossless.
    header.packedSize = htole32(static_cast<uint32_t>(size));
    header.unpackedSize = htole32(static_cast<uint32_t>(size));
    header.hostOs = HOST_WIN32;
    // Empty files and directories get CRC 0 without a call to dataCrc, since their data pointer
    // may be null.
    header.fileCrc = htole32(size > 0 ? dataCrc(data, size) : 0);
    header.time = htole32(dosTime);
    header.unpackVersion = UNPACK_VERSION;
    header.method = METHOD_STORE;
    header.nameSize = htole16(static_cast<uint16_t>(stored.size()));
    header.attributes = htole32(directory ? ATTR_DIRECTORY : ATTR_ARCHIVE);
    seal(header, stored);
    // Header, then name, then data: the order that the header's size and nameSize fields describe
    // to a reader.
    writeBlock(reinterpret_cast<const uint8_t*>(&header), sizeof header);
    writeBlock(reinterpret_cast<const uint8_t*>(stored.data()), stored.size());
    if (size > 0)
        writeBlock(static_cast<const uint8_t*>(data), size);
}

void RarWriter::finish()
{
    if (!file)
        throw Helper::Exception("RarWriter::finish; '%s' is already finished", path.c_str());
    struct __attribute__((packed)) {
        BlockHeader block;
    } end{blockHeader(TYPE_END, FLAG_SKIP_IF_UNKNOWN, sizeof(BlockHeader))};
    seal(end);
    writeBlock(reinterpret_cast<const uint8_t*>(&end), sizeof end);
    // file is cleared before fclose, so a second finish, a later add or the destructor all see the
    // archive as finished even when the close fails. fclose flushes buffered data, so a late write
    // error surfaces here.
    std::FILE* f = file;
    file = nullptr;
    if (std::fclose(f) != 0)
        throw Helper::FileException("RarWriter::finish; Could not write '%s'", path.c_str());
}

void RarWriter::writeBlock(const uint8_t* bytes, size_t size)
{
    // Any short write throws; the bytes already written stay in the file.
    if (std::fwrite(bytes, 1, size, file) != size)
        throw Helper::FileException("RarWriter::write; Could not write '%s'", path.c_str());
}
