#include "tools/rar/RarWriter.h"

#include <zlib.h>

#include <vector>

#include "support/Exception.h"
#include "support/FileException.h"

namespace {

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

constexpr size_t FILE_HEADER_SIZE = 32; // without the name

// Little-endian block builder; the first two bytes are left for the header CRC.
class Block {
public:
    explicit Block(uint8_t type) : bytes(2, 0) { u8(type); }
    void u8(uint8_t v) { bytes.push_back(v); }
    void u16(uint16_t v)
    {
        u8(static_cast<uint8_t>(v));
        u8(static_cast<uint8_t>(v >> 8));
    }
    void u32(uint32_t v)
    {
        u16(static_cast<uint16_t>(v));
        u16(static_cast<uint16_t>(v >> 16));
    }
    void raw(const std::string& s) { bytes.insert(bytes.end(), s.begin(), s.end()); }
    // Header CRC: low 16 bits of the CRC-32 of everything after the CRC field.
    const std::vector<uint8_t>& seal()
    {
        const uint32_t crc = static_cast<uint32_t>(crc32(0L, bytes.data() + 2, static_cast<uInt>(bytes.size() - 2)));
        bytes[0] = static_cast<uint8_t>(crc);
        bytes[1] = static_cast<uint8_t>(crc >> 8);
        return bytes;
    }

private:
    std::vector<uint8_t> bytes;
};

uint32_t dataCrc(const void* data, size_t size)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    const Bytef* p = static_cast<const Bytef*>(data);
    while (size > 0) {
        const uInt chunk = size > 0x40000000u ? 0x40000000u : static_cast<uInt>(size);
        crc = crc32(crc, p, chunk);
        p += chunk;
        size -= chunk;
    }
    return static_cast<uint32_t>(crc);
}

} // namespace

RarWriter::RarWriter(const std::string& path) : path(path), file(std::fopen(path.c_str(), "wb"))
{
    if (!file)
        throw Helper::FileException("RarWriter::RarWriter; Could not create '%s'", path.c_str());
    Block header(TYPE_ARCHIVE);
    header.u16(0); // flags
    header.u16(13); // header size
    header.u16(0); // reserved
    header.u32(0); // reserved
    writeBlock(MARKER, sizeof MARKER);
    const auto& bytes = header.seal();
    writeBlock(bytes.data(), bytes.size());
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
    if (t.tm_year < 80)
        return (1u << 5 | 1u) << 16; // 1980-01-01 00:00:00
    const uint32_t date = static_cast<uint32_t>((t.tm_year - 80) << 9 | (t.tm_mon + 1) << 5 | t.tm_mday);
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
    if (name.empty() || name.size() > 0xFFFF - FILE_HEADER_SIZE || name.find('\0') != std::string::npos)
        throw Helper::Exception("RarWriter::addFile; Invalid entry name '%s'", name.c_str());
    // Sizes above 4 GiB would need the 64-bit header fields, which this writer does not write.
    if (size > 0xFFFFFFFFu)
        throw Helper::Exception("RarWriter::addFile; '%s' is too large (%zu bytes)", name.c_str(), size);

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

    Block header(TYPE_FILE);
    header.u16(flags);
    header.u16(static_cast<uint16_t>(FILE_HEADER_SIZE + stored.size()));
    header.u32(static_cast<uint32_t>(size)); // packed size
    header.u32(static_cast<uint32_t>(size)); // unpacked size
    header.u8(HOST_WIN32);
    header.u32(size > 0 ? dataCrc(data, size) : 0);
    header.u32(dosTime);
    header.u8(UNPACK_VERSION);
    header.u8(METHOD_STORE);
    header.u16(static_cast<uint16_t>(stored.size()));
    header.u32(directory ? ATTR_DIRECTORY : ATTR_ARCHIVE);
    header.raw(stored);
    const auto& bytes = header.seal();
    writeBlock(bytes.data(), bytes.size());
    if (size > 0)
        writeBlock(static_cast<const uint8_t*>(data), size);
}

void RarWriter::finish()
{
    if (!file)
        throw Helper::Exception("RarWriter::finish; '%s' is already finished", path.c_str());
    Block end(TYPE_END);
    end.u16(FLAG_SKIP_IF_UNKNOWN);
    end.u16(7);
    const auto& bytes = end.seal();
    writeBlock(bytes.data(), bytes.size());
    std::FILE* f = file;
    file = nullptr;
    if (std::fclose(f) != 0)
        throw Helper::FileException("RarWriter::finish; Could not write '%s'", path.c_str());
}

void RarWriter::writeBlock(const uint8_t* bytes, size_t size)
{
    if (std::fwrite(bytes, 1, size, file) != size)
        throw Helper::FileException("RarWriter::write; Could not write '%s'", path.c_str());
}
