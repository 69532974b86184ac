#include "support/ArchiveRAR.h"

#include <unarr.h>

#include <cstdint>
#include <iterator>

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

} // namespace

std::vector<ArchiveRAR::Entry> ArchiveRAR::list(const std::string& path)
{
    std::vector<Entry> entries;
    RarReader reader(path);
    if (!reader.get())
        return entries;
    // The library skips directory entries by their header flag. (Attribute bit 0x10 would
    // not do: in archives made on Unix the attributes are a file mode, where 0x10 is the
    // group-write permission of ordinary files.)
    while (ar_parse_entry(reader.get())) {
        const char* name = ar_entry_get_name(reader.get());
        if (name)
            entries.push_back({name, ar_entry_get_size(reader.get())});
    }
    return entries;
}

bool ArchiveRAR::extract(Blob& blob, const std::string& name, const std::string& path,
                         const std::string& /*password*/)
{
    // The library decrypts nothing: encrypted entries fail to unpack, whatever the password.
    RarReader reader(path);
    if (!reader.get())
        return false;
    const std::string wanted = withSlashes(name);
    bool found = false;
    off64_t offset = 0;
    while (ar_parse_entry(reader.get())) {
        const char* entryName = ar_entry_get_name(reader.get());
        if (entryName && withSlashes(entryName) == wanted) {
            found = true;
            offset = ar_entry_get_offset(reader.get());
        }
    }
    if (!found || !ar_parse_entry_at(reader.get(), offset))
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

ArchiveRAR::ArchiveRAR(const std::string& path, const std::string& password) : path(path), password(password)
{
    log("ArchiveRAR::ArchiveRAR()", "Initializing filelist for '%s'", path.c_str());
    const std::vector<Entry> entries = list(path);
    if (entries.empty())
        throw Exception("ArchiveRAR::ArchiveRAR; '%s' was not found", path.c_str());
    for (const Entry& entry : entries) {
        const std::string key = withSlashes(entry.name);
        const int32_t size = static_cast<int32_t>(static_cast<uint32_t>(entry.size));
        files.insert_or_assign(key, FileRAR(size, key, this));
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
