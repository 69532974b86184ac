#include "support/ArchiveRAR.h"

#include <sys/stat.h>
#include <unarr.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <utility>

#include "support/Exception.h"
#include "support/Log.h"
#include "support/RegularFile.h"

namespace Helper {

namespace {

// An archive file opened for one listing or one extraction, closed on every path out.
class RarReader {
public:
    explicit RarReader(const std::string& path) : stream(ar_open_file(path.c_str()))
    {
        if (stream)
            archive = ar_open_rar_archive(stream);
    }
    // Over bytes already read, which must outlive the reader.
    RarReader(const std::vector<uint8_t>& bytes) : stream(ar_open_memory(bytes.data(), bytes.size()))
    {
        if (stream)
            archive = ar_open_rar_archive(stream);
    }
    ~RarReader()
    {
        if (archive)
            ar_close_archive(archive);
        if (stream)
            ar_close(stream);
    }
    RarReader(const RarReader&) = delete;
    RarReader& operator=(const RarReader&) = delete;

    ar_archive* get() const { return archive; }

private:
    ar_stream* stream;
    ar_archive* archive = nullptr;
};

std::string withSlashes(std::string name)
{
    for (char& c : name)
        if (c == '\\')
            c = '/';
    return name;
}

// RAR 1.5-4.x blocks, as far as a file entry's name and the walk over blocks need them.
// Multi-byte fields are little-endian.
struct __attribute__((packed)) RarBlockHeader {
    uint16_t crc;
    uint8_t type;
    uint16_t flags;
    uint16_t size; // of the header; a long block's data follows it
};
static_assert(sizeof(RarBlockHeader) == 7, "RAR block header is 7 bytes on disk");

struct __attribute__((packed)) RarFileHeader {
    RarBlockHeader block;
    uint32_t packedSize; // also the data size of the long block
    uint32_t unpackedSize;
    uint8_t hostOs;
    uint32_t fileCrc;
    uint32_t time;
    uint8_t unpackVersion;
    uint8_t method;
    uint16_t nameSize;
    uint32_t attributes;
    // With FLAG_LARGE, the high halves of both sizes (8 bytes), then the name.
};
static_assert(sizeof(RarFileHeader) == 32, "RAR file header is 32 bytes up to the attributes");

constexpr size_t LARGE_SIZES = 8;
// Archives up to this size are read whole for their listing.
constexpr off_t LIST_IN_MEMORY = 64 << 20;
constexpr uint8_t BLOCK_FILE = 0x74;
constexpr uint8_t BLOCK_END = 0x7B;
constexpr uint16_t FLAG_LARGE = 0x100;
constexpr uint16_t FLAG_UNICODE = 0x200;
constexpr uint16_t FLAG_LONG_BLOCK = 0x8000;
const char SIGNATURE[sizeof(RarBlockHeader)] = {'R', 'a', 'r', '!', 0x1A, 0x07, 0x00};

uint16_t little16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t little32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

bool readAt(FILE* file, int64_t offset, uint8_t* buffer, size_t size)
{
    return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0 && std::fread(buffer, 1, size, file) == size;
}

// The name of the file entry whose block starts at offset, as stored. The library decodes a
// name without the Unicode flag from a DOS code page, but such names are bytes (UTF-8 from any
// archiver of this century): they are taken as they are. Unicode names keep the library's
// decoding. Falls back to decoded when the block can not be read as a file entry.
std::string storedName(FILE* file, int64_t offset, const char* decoded)
{
    // Printable ASCII reads the same in the code page as in the stored bytes (and in the
    // Unicode form): only other names need their header read again.
    bool plain = true;
    for (const char* c = decoded; *c && plain; ++c)
        plain = *c >= 0x20 && *c < 0x7F;
    if (plain)
        return decoded;
    uint8_t header[sizeof(RarFileHeader)];
    if (!file || !readAt(file, offset, header, sizeof header) || header[offsetof(RarBlockHeader, type)] != BLOCK_FILE)
        return decoded;
    const uint16_t flags = little16(header + offsetof(RarBlockHeader, flags));
    if (flags & FLAG_UNICODE)
        return decoded;
    const size_t nameSize = little16(header + offsetof(RarFileHeader, nameSize));
    const size_t nameAt = sizeof(RarFileHeader) + ((flags & FLAG_LARGE) ? LARGE_SIZES : 0);
    if (nameAt + nameSize > little16(header + offsetof(RarBlockHeader, size)))
        return decoded;
    std::string name(nameSize, '\0');
    if (nameSize &&
        !readAt(file, offset + static_cast<int64_t>(nameAt), reinterpret_cast<uint8_t*>(name.data()), nameSize))
        return decoded;
    return name;
}

// Whether a RAR file holds a file or directory entry at all. The library's walk skips
// directories, so an archive of directories only looks empty to it; by its blocks it is not.
bool hasAnyEntry(FILE* file)
{
    uint8_t block[sizeof(RarBlockHeader) + 4];
    if (!file || !readAt(file, 0, block, sizeof(SIGNATURE)) || std::memcmp(block, SIGNATURE, sizeof(SIGNATURE)) != 0)
        return false;
    int64_t offset = sizeof(SIGNATURE);
    while (readAt(file, offset, block, sizeof(RarBlockHeader))) {
        const uint8_t type = block[offsetof(RarBlockHeader, type)];
        if (type == BLOCK_FILE)
            return true;
        const uint16_t flags = little16(block + offsetof(RarBlockHeader, flags));
        const uint16_t size = little16(block + offsetof(RarBlockHeader, size));
        if (type == BLOCK_END || size < sizeof(RarBlockHeader))
            return false;
        int64_t data = 0;
        if (flags & FLAG_LONG_BLOCK) {
            if (!readAt(file, offset + static_cast<int64_t>(sizeof(RarBlockHeader)), block + sizeof(RarBlockHeader), 4))
                return false;
            data = little32(block + sizeof(RarBlockHeader));
        }
        offset += size + data;
    }
    return false;
}

// Closes a C stream on every way out.
struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

} // namespace

ArchiveRAR::Listing ArchiveRAR::list(const std::string& path)
{
    Listing listing;
    // A FIFO would block the open below and a device would read without end.
    if (!RegularFile::exists(path))
        return listing;
    // A second handle reads the stored names: the library's own stream must not be moved.
    std::unique_ptr<FILE, FileCloser> raw(std::fopen(path.c_str(), "rb"));
    // The library's walk over a file seeks and reads a little for every entry; over the bytes
    // in memory it makes no calls at all. Larger archives are walked on the file.
    std::vector<uint8_t> bytes;
    struct stat st;
    if (raw && fstat(fileno(raw.get()), &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= LIST_IN_MEMORY) {
        bytes.resize(static_cast<size_t>(st.st_size));
        if (!readAt(raw.get(), 0, bytes.data(), bytes.size()))
            bytes.clear();
    }
    std::unique_ptr<RarReader> reader =
        bytes.empty() ? std::make_unique<RarReader>(path) : std::make_unique<RarReader>(bytes);
    if (!reader->get())
        return listing;
    // The library skips directory entries by their header flag. (Attribute bit 0x10 would
    // not do: in archives made on Unix the attributes are a file mode, where 0x10 is the
    // group-write permission of ordinary files.)
    while (ar_parse_entry(reader->get())) {
        const char* name = ar_entry_get_name(reader->get());
        if (!name)
            continue;
        const int64_t offset = ar_entry_get_offset(reader->get());
        listing.entries.push_back({storedName(raw.get(), offset, name), ar_entry_get_size(reader->get()), offset});
    }
    listing.valid = !listing.entries.empty() || hasAnyEntry(raw.get());
    listing.damaged = !ar_at_eof(reader->get());
    return listing;
}

bool ArchiveRAR::extractAt(Blob& blob, int64_t offset, const std::string& path)
{
    // The library decrypts nothing: encrypted entries fail to unpack, whatever the password.
    if (!RegularFile::exists(path))
        return false; // replaced since listing: opening a FIFO would block
    RarReader reader(path);
    if (!reader.get() || !ar_parse_entry_at(reader.get(), static_cast<off64_t>(offset)))
        return false;
    const size_t size = ar_entry_get_size(reader.get());
    if (size > static_cast<size_t>(INT32_MAX))
        return false; // a Blob can not hold it
    try {
        Blob data(static_cast<int32_t>(size));
        if (!ar_entry_uncompress(reader.get(), data.getBytes(), size))
            return false;
        blob = data;
    } catch (const Exception&) {
        return false; // no memory for the entry
    }
    return true;
}

bool ArchiveRAR::extract(Blob& blob, const std::string& name, const std::string& path, const std::string& /*password*/)
{
    const std::string wanted = withSlashes(name);
    const Entry* found = nullptr;
    const Listing listing = list(path);
    for (const Entry& entry : listing.entries)
        if (withSlashes(entry.name) == wanted)
            found = &entry;
    return found && extractAt(blob, found->offset, path);
}

ArchiveRAR::ArchiveRAR(std::string archivePath, std::string archivePassword)
    : path(std::move(archivePath)), password(std::move(archivePassword))
{
    log("ArchiveRAR::ArchiveRAR()", "Initializing filelist for '%s'", path.c_str());
    // A folder, a FIFO or a device under the archive's name is named as what it is, not passed over.
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        throw Exception(NOT_REGULAR, path.c_str());
    // The directory is read once; each get() then goes straight to its entry's block.
    const Listing listing = list(path);
    if (!listing.valid)
        throw Exception(NOT_FOUND, path.c_str());
    damaged = listing.damaged;
    for (const Entry& entry : listing.entries) {
        const std::string key = withSlashes(entry.name);
        const int32_t size = static_cast<int32_t>(static_cast<uint32_t>(entry.size));
        files.insert_or_assign(key, FileRAR(size, key, this, entry.offset));
        log("ArchiveRAR::ArchiveRAR()", "%8d - %s", size, key.c_str());
    }
    log("ArchiveRAR::ArchiveRAR()", "Done initializing filelist for '%s'", path.c_str());
}

bool ArchiveRAR::isPresent(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

ArchiveRAR::~ArchiveRAR() = default;

void ArchiveRAR::createFile(const std::string& name, const Blob& /*blob*/)
{
    throw Exception("ArchiveRAR::FileRAR::save(Blob); Could not create '%s' in '%s' (can't create to rar-files)",
                    name.c_str(), path.c_str());
}

bool ArchiveRAR::exists(const std::string& name) const { return files.contains(name); }

int ArchiveRAR::getFileCount() const { return static_cast<int>(files.size()); }

const FileRAR& ArchiveRAR::findFile(int index) const
{
    if (index < 0 || index >= getFileCount())
        throw Exception("ArchiveRAR::getFile(index); Index out of bound (%d, 0-%d)", index, getFileCount());
    return std::next(files.begin(), index)->second;
}

const FileRAR& ArchiveRAR::findFile(const std::string& name) const
{
    auto it = files.find(name);
    if (it == files.end() && damaged)
        throw Exception("ArchiveRAR::getFile; '%s' is damaged or cut short: it breaks off after %zu files, and "
                        "'%s' is not among them (a fresh copy of it is needed)",
                        path.c_str(), files.size(), name.c_str());
    if (it == files.end())
        throw Exception("ArchiveRAR::getFile; '%s' does not exist in '%s'", name.c_str(), path.c_str());
    return it->second;
}

File& ArchiveRAR::getFile(int index) { return const_cast<FileRAR&>(findFile(index)); }
File& ArchiveRAR::getFile(const std::string& name) { return const_cast<FileRAR&>(findFile(name)); }
const File& ArchiveRAR::getFile(int index) const { return findFile(index); }
const File& ArchiveRAR::getFile(const std::string& name) const { return findFile(name); }

} // namespace Helper
