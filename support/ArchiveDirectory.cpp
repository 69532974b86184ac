#include "support/ArchiveDirectory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <iterator>
#include <vector>

#include "support/Exception.h"
#include "support/FileException.h"
#include "support/Log.h"

namespace Helper {

namespace {

std::string workingDirectory()
{
    std::vector<char> buffer(4096);
    while (!getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE)
            return "./"; // the working directory was removed: fall back to relative paths
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

bool isEnterableDirectory(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Names handed to createFile and remove come from callers; they must stay below the root.
bool staysInsideRoot(const std::string& name)
{
    const std::string n = ArchiveDirectory::normalizePath(name, false);
    if (n.empty() || n[0] == '/' || n.find('\0') != std::string::npos)
        return false;
    size_t start = 0;
    while (start <= n.size()) {
        size_t end = n.find('/', start);
        if (end == std::string::npos)
            end = n.size();
        if (n.compare(start, end - start, "..") == 0 && end - start == 2)
            return false;
        start = end + 1;
    }
    return true;
}

} // namespace

std::string ArchiveDirectory::normalizePath(const std::string& path, bool trailingSlash)
{
    if (path.empty())
        return path;
    std::string result = path;
    for (char& c : result)
        if (c == '\\')
            c = '/';
    if (trailingSlash && result.back() != '/')
        result += '/';
    return result;
}

ArchiveDirectory::ArchiveDirectory(const std::string& path, bool scan)
{
    const std::string cwd = normalizePath(workingDirectory(), true);
    const std::string p = normalizePath(path, true);

    if (p.empty() || p[0] == '.')
        root = cwd;
    else if (p[0] == '/')
        root = p; // an absolute POSIX path is its own root
    else if (p.size() > 2 && p[1] == ':')
        root = p;
    else
        root = cwd + p;

    log("ArchiveDirectory::ArchiveDirectory()", "Initializing filelist for '%s' ('%s')", root.c_str(), path.c_str());
    if (!isEnterableDirectory(root)) {
        log("ArchiveDirectory::ArchiveDirectory()", "Directory is created");
        createRootDirectory(root);
    } else if (scan) {
        initialize("");
    }
    log("ArchiveDirectory::ArchiveDirectory()", "Done initializing filelist for '%s'", path.c_str());
}

ArchiveDirectory::~ArchiveDirectory() = default;

void ArchiveDirectory::initialize(const std::string& relative)
{
    DIR* dir = opendir((root + relative).c_str());
    if (!dir)
        return;
    const int fd = dirfd(dir);
    while (const dirent* entry = readdir(dir)) {
        const std::string entryName = entry->d_name;
        // Hidden entries, "." and ".." all begin with a dot.
        if (entryName.empty() || entryName[0] == '.')
            continue;
        // get, remove and createFile read a backslash in a name as "/", so a key holding one would
        // open or delete another file: such entries are left out.
        if (entryName.find('\\') != std::string::npos) {
            log("ArchiveDirectory::initialize()", "Skipping '%s%s': a backslash in a name is read as a separator",
                relative.c_str(), entryName.c_str());
            continue;
        }
        struct stat st;
        if (fstatat(fd, entryName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISLNK(st.st_mode)) {
            // A link to a file is listed; a link to a directory is not followed (no loops).
            if (fstatat(fd, entryName.c_str(), &st, 0) != 0 || S_ISDIR(st.st_mode))
                continue;
        }
        if (S_ISDIR(st.st_mode)) {
            initialize(relative + entryName + "/");
        } else if (S_ISREG(st.st_mode)) {
            // Devices, pipes and sockets are not files to read data from.
            const std::string key = relative + entryName;
            // A size that does not fit the listing's 32 bits is recorded as -1, which getData
            // refuses with the real size, instead of a wrapped size that would cut the read.
            const int32_t size = st.st_size <= INT32_MAX ? static_cast<int32_t>(st.st_size) : -1;
            // Read-only is a property of the file, not of who asks: a file nobody may write is
            // read-only even for root, who could write it anyway.
            const bool writable = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
            files.insert_or_assign(key, FileDirectory(size, true, writable, key, this));
            log("ArchiveDirectory::initialize()", "%8d - %s", size, key.c_str());
        }
    }
    closedir(dir);
}

void ArchiveDirectory::createRootDirectory(const std::string& path)
{
    if (path.size() < 3)
        throw FileException("Helper::ArchiveDirectory::createRootDirectory; Couldn't create directory");
    const std::string p = normalizePath(path, false);
    // Position 0 is the file system root on POSIX; every later "/" ends a directory to create.
    for (size_t slash = p.find('/', 1); slash != std::string::npos; slash = p.find('/', slash + 1))
        mkdir(p.substr(0, slash + 1).c_str(), 0777); // failure ignored: it may exist already
}

Blob ArchiveDirectory::getData(const std::string& name, int32_t size) const
{
    const std::string path = normalizePath(root + name, false);
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        throw FileException("ArchiveDirectory::getData; Could not open '%s' (%d bytes)", name.c_str(), size);
    if (size < 0) {
        struct stat st;
        const long long actual = fstat(fileno(file), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
        std::fclose(file);
        throw FileException("ArchiveDirectory::getData; '%s' is too large to read (%lld bytes, at most %d)",
                            name.c_str(), actual, INT32_MAX);
    }
    Blob blob;
    size_t got = 0;
    try {
        blob = Blob(size);
        got = size > 0 ? std::fread(blob.getBytes(), 1, static_cast<size_t>(size), file) : 0;
    } catch (...) {
        std::fclose(file);
        throw;
    }
    std::fclose(file);
    // A file that shrank since listing must not hand out unread bytes as its contents.
    if (got != static_cast<size_t>(size))
        throw FileException("ArchiveDirectory::getData; Could not read '%s' (%d of %d bytes)", name.c_str(),
                            static_cast<int>(got), size);
    return blob;
}

void ArchiveDirectory::remove(const std::string& name)
{
    log("ArchiveDirectory::remove()", "Removing '%s'", name.c_str());
    auto it = files.find(name);
    if (it == files.end() || !staysInsideRoot(name))
        throw FileException("ArchiveDirectory::remove(filename); The file '%s' does not exist in '%s'", name.c_str(),
                            root.c_str());
    const std::string path = normalizePath(root + name, false);
    if (unlink(path.c_str()) != 0)
        throw FileException("Helper::ArchiveDirectory::remove; Couldn't delete '%s' (already open)", path.c_str());
    files.erase(it);
}

void ArchiveDirectory::createFile(const std::string& name, const Blob& blob)
{
    log("ArchiveDirectory::createFile()", "Creating '%s'", name.c_str());
    const std::string path = normalizePath(root + name, false);
    if (!staysInsideRoot(name))
        throw FileException("ArchiveDirectory::createFile; Could not create '%s'", path.c_str());
    createRootDirectory(path);
    FILE* file = std::fopen(path.c_str(), "wb+");
    if (!file)
        throw FileException("ArchiveDirectory::createFile; Could not create '%s'", path.c_str());
    const size_t size = static_cast<size_t>(blob.getSize());
    const bool written = size == 0 || std::fwrite(blob.getBytes(), 1, size, file) == size;
    // A full disk shows up at the write or at the final flush; neither may pass as success.
    if (std::fclose(file) != 0 || !written)
        throw FileException("ArchiveDirectory::createFile; Could not create '%s'", path.c_str());
    files.insert_or_assign(name, FileDirectory(blob.getSize(), true, true, name, this));
}

bool ArchiveDirectory::exists(const std::string& name) const { return files.contains(name); }

int ArchiveDirectory::getFileCount() const { return static_cast<int>(files.size()); }

const FileDirectory& ArchiveDirectory::findFile(int index) const
{
    if (index < 0 || index >= getFileCount())
        throw Exception("ArchiveDirectory::getFile[int]; Index out of bound (%d, range=0 to %d)", index,
                        getFileCount());
    return std::next(files.begin(), index)->second;
}

const FileDirectory& ArchiveDirectory::findFile(const std::string& name) const
{
    auto it = files.find(name);
    if (it == files.end())
        throw FileException("ArchiveDirectory::getFile(filename); The file '%s' does not exist in '%s'", name.c_str(),
                            root.c_str());
    return it->second;
}

// The writable overloads hand out the same entries; the listing itself is not const.
File& ArchiveDirectory::getFile(int index) { return const_cast<FileDirectory&>(findFile(index)); }
File& ArchiveDirectory::getFile(const std::string& name) { return const_cast<FileDirectory&>(findFile(name)); }
const File& ArchiveDirectory::getFile(int index) const { return findFile(index); }
const File& ArchiveDirectory::getFile(const std::string& name) const { return findFile(name); }

} // namespace Helper
