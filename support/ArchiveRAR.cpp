#include "support/ArchiveRAR.h"

#include <unarr.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>

#include "support/Exception.h"
#include "support/Log.h"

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

// RAR 1.5-4.x block layout, as far as the name of a file entry needs it. Multi-byte fields are
// little-endian.
constexpr size_t BLOCK_BASE = 7;        // CRC (2), type (1), flags (2), size (2)
constexpr size_t FILE_FIXED = 32;       // up to and including the attributes
constexpr size_t FILE_LARGE_EXTRA = 8;  // high 32 bits of the packed and unpacked sizes
constexpr size_t NAME_SIZE_AT = 26;
constexpr uint8_t BLOCK_FILE = 0x74;
constexpr uint8_t BLOCK_END = 0x7B;
constexpr uint16_t FLAG_LARGE = 0x100;
constexpr uint16_t FLAG_UNICODE = 0x200;
constexpr uint16_t FLAG_LONG_BLOCK = 0x8000;
const char SIGNATURE[BLOCK_BASE] = {'R', 'a', 'r', '!', 0x1A, 0x07, 0x00};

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
    uint8_t header[FILE_FIXED];
    if (!file || !readAt(file, offset, header, sizeof header) || header[2] != BLOCK_FILE)
        return decoded;
    const uint16_t flags = little16(header + 3);
    if (flags & FLAG_UNICODE)
        return decoded;
    const size_t nameSize = little16(header + NAME_SIZE_AT);
    const size_t nameAt = FILE_FIXED + ((flags & FLAG_LARGE) ? FILE_LARGE_EXTRA : 0);
    if (nameAt + nameSize > little16(header + 5))
        return decoded;
    std::string name(nameSize, '\0');
    if (nameSize && !readAt(file, offset + static_cast<int64_t>(nameAt), reinterpret_cast<uint8_t*>(name.data()),
                            nameSize))
        return decoded;
    return name;
}

// Whether a RAR file holds a file or directory entry at all. The library's walk skips
// directories, so an archive of directories only looks empty to it; by its blocks it is not.
bool hasAnyEntry(FILE* file)
{
    uint8_t block[BLOCK_BASE + 4];
    if (!file || !readAt(file, 0, block, BLOCK_BASE) || std::memcmp(block, SIGNATURE, BLOCK_BASE) != 0)
        return false;
    int64_t offset = BLOCK_BASE;
    while (readAt(file, offset, block, BLOCK_BASE)) {
        const uint8_t type = block[2];
        if (type == BLOCK_FILE)
            return true;
        const uint16_t flags = little16(block + 3);
        const uint16_t size = little16(block + 5);
        if (type == BLOCK_END || size < BLOCK_BASE)
            return false;
        int64_t data = 0;
        if (flags & FLAG_LONG_BLOCK) {
            if (!readAt(file, offset + BLOCK_BASE, block + BLOCK_BASE, 4))
                return false;
            data = little32(block + BLOCK_BASE);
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
    RarReader reader(path);
    if (!reader.get())
        return listing;
    // A second handle reads the stored names: the library's own stream must not be moved.
    std::unique_ptr<FILE, FileCloser> raw(std::fopen(path.c_str(), "rb"));
    // The library skips directory entries by their header flag. (Attribute bit 0x10 would
    // not do: in archives made on Unix the attributes are a file mode, where 0x10 is the
    // group-write permission of ordinary files.)
    while (ar_parse_entry(reader.get())) {
        const char* name = ar_entry_get_name(reader.get());
        if (!name)
            continue;
        const int64_t offset = ar_entry_get_offset(reader.get());
        listing.entries.push_back({storedName(raw.get(), offset, name), ar_entry_get_size(reader.get()), offset});
    }
    listing.valid = !listing.entries.empty() || hasAnyEntry(raw.get());
    return listing;
}

bool ArchiveRAR::extractAt(Blob& blob, int64_t offset, const std::string& path)
{
    // The library decrypts nothing: encrypted entries fail to unpack, whatever the password.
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

bool ArchiveRAR::extract(Blob& blob, const std::string& name, const std::string& path,
                         const std::string& /*password*/)
{
    const std::string wanted = withSlashes(name);
    const Entry* found = nullptr;
    const Listing listing = list(path);
    for (const Entry& entry : listing.entries)
        if (withSlashes(entry.name) == wanted)
            found = &entry;
    return found && extractAt(blob, found->offset, path);
}

ArchiveRAR::ArchiveRAR(const std::string& path, const std::string& password) : path(path), password(password)
{
    log("ArchiveRAR::ArchiveRAR()", "Initializing filelist for '%s'", path.c_str());
    // The directory is read once; each get() then goes straight to its entry's block.
    const Listing listing = list(path);
    if (!listing.valid)
        throw Exception("ArchiveRAR::ArchiveRAR; '%s' was not found", path.c_str());
    for (const Entry& entry : listing.entries) {
        const std::string key = withSlashes(entry.name);
        const int32_t size = static_cast<int32_t>(static_cast<uint32_t>(entry.size));
        files.insert_or_assign(key, FileRAR(size, key, this, entry.offset));
        log("ArchiveRAR::ArchiveRAR()", "%8d - %s", size, key.c_str());
    }
    log("ArchiveRAR::ArchiveRAR()", "Done initializing filelist for '%s'", path.c_str());
}

ArchiveRAR::~ArchiveRAR() = default;

void ArchiveRAR::createFile(const std::string& name, const Blob& /*blob*/)
{
    throw Exception("ArchiveRAR::FileRAR::save(Blob); Could not create '%s' in '%s' (can't create to rar-files)",
                    name.c_str(), path.c_str());
}

bool ArchiveRAR::exists(const std::string& name) const { return files.count(name) != 0; }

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
    if (it == files.end())
        throw Exception("ArchiveRAR::getFile; '%s' does not exist in '%s'", name.c_str(), path.c_str());
    return it->second;
}

File& ArchiveRAR::getFile(int index) { return const_cast<FileRAR&>(findFile(index)); }
File& ArchiveRAR::getFile(const std::string& name) { return const_cast<FileRAR&>(findFile(name)); }
const File& ArchiveRAR::getFile(int index) const { return findFile(index); }
const File& ArchiveRAR::getFile(const std::string& name) const { return findFile(name); }

} // namespace Helper
