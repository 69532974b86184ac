#include "support/OutputFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <system_error>

#include "support/FileException.h"

namespace Helper {

namespace {

// mkstemp's and mkdtemp's six random characters.
constexpr size_t RANDOM_PART = 6;
constexpr const char* PART = ".part-";
// A name taken by a sweep between creating and locking is made afresh; this many times at most.
constexpr int CREATE_ATTEMPTS = 8;

// Moves `from` onto `to`; without replace, an existing `to` is kept and errno is EEXIST.
int moveOnto(const std::filesystem::path& from, const std::filesystem::path& to, bool replace, bool folder)
{
    if (replace)
        return std::rename(from.c_str(), to.c_str());
    // A target that appeared while the file was written is still not replaced.
    int result = renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    if (result == 0 || errno != EINVAL)
        return result;
    // File systems without that flag: a hard link fails on an existing name too.
    if (!folder) {
        result = link(from.c_str(), to.c_str());
        if (result == 0) {
            unlink(from.c_str());
            return 0;
        }
        if (errno == EEXIST)
            return result;
    }
    // Nor hard links (FAT), or a folder: look, then rename; a file appearing in between is lost.
    struct stat existing;
    if (lstat(to.c_str(), &existing) == 0) {
        errno = EEXIST;
        return -1;
    }
    return std::rename(from.c_str(), to.c_str());
}

// Whether the open descriptor is still what `path` names.
bool namesDescriptor(const std::filesystem::path& path, int descriptor)
{
    struct stat byName, byDescriptor;
    return lstat(path.c_str(), &byName) == 0 && fstat(descriptor, &byDescriptor) == 0 &&
           byName.st_dev == byDescriptor.st_dev && byName.st_ino == byDescriptor.st_ino;
}

void rmdirKeepingErrno(const std::string& path)
{
    const int saved = errno;
    rmdir(path.c_str());
    errno = saved;
}

} // namespace

OutputFile::OutputFile(const std::filesystem::path& path, bool replaceTarget, Kind outputKind)
    : replace(replaceTarget), kind(outputKind)
{
    target = targetPath(path);
    std::error_code error;
    const std::filesystem::path folder = target.parent_path();
    if (!std::filesystem::is_directory(folder, error))
        throw FileException("OutputFile::OutputFile; The folder '%s' does not exist", folder.c_str());
    const std::filesystem::file_status status = std::filesystem::status(target, error);
    if (kind == OUTPUT_FILE) {
        if (std::filesystem::is_directory(status))
            throw FileException("OutputFile::OutputFile; '%s' is a folder", target.c_str());
        // A device or FIFO (or a link to one) is never replaced by a file, with --force or not.
        if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
            throw FileException("OutputFile::OutputFile; '%s' is not a regular file and is never replaced",
                                target.c_str());
        if (!replace && std::filesystem::exists(std::filesystem::symlink_status(target, error)))
            throw FileException("OutputFile::OutputFile; '%s' exists (--force replaces it)", target.c_str());
    } else if (std::filesystem::exists(status) && !std::filesystem::is_directory(status)) {
        throw FileException("OutputFile::OutputFile; '%s' exists and is not a folder", target.c_str());
    }
    leftovers = removeLeftovers(target);
    create();
}

void OutputFile::create()
{
    const std::filesystem::path folder = target.parent_path();
    for (int attempt = 0; attempt < CREATE_ATTEMPTS; ++attempt) {
        // mkstemp and mkdtemp make a name nobody else holds, so nothing already there is
        // followed or reused.
        std::string pattern = (folder / (temporaryPrefix(target) + std::string(RANDOM_PART, 'X'))).string();
        int descriptor = -1;
        if (kind == OUTPUT_FILE)
            descriptor = mkstemp(pattern.data());
        else if (mkdtemp(pattern.data()) &&
                 (descriptor = open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) < 0)
            rmdirKeepingErrno(pattern);
        if (descriptor >= 0) {
            // Made private; the finished file or folder gets the usual permissions.
            const mode_t mask = umask(0);
            umask(mask);
            fchmod(descriptor, (kind == OUTPUT_FILE ? 0666 : 0777) & ~mask);
        }
        if (descriptor < 0)
            throw FileException("OutputFile::OutputFile; Could not create a file in '%s': %s", folder.c_str(),
                                std::strerror(errno));
        // Another run's sweep may have taken the name before the lock was on it.
        if (flock(descriptor, LOCK_EX | LOCK_NB) == 0 && namesDescriptor(pattern, descriptor)) {
            temporary = pattern;
            lockDescriptor = descriptor;
            return;
        }
        close(descriptor);
    }
    throw FileException("OutputFile::OutputFile; Could not hold a temporary file in '%s'", folder.c_str());
}

OutputFile::~OutputFile()
{
    if (!committed)
        removeTemporary();
    if (lockDescriptor >= 0)
        close(lockDescriptor);
}

void OutputFile::removeTemporary() noexcept
{
    std::error_code error;
    if (kind == OUTPUT_FILE)
        unlink(temporary.c_str());
    else
        std::filesystem::remove_all(temporary, error);
}

std::filesystem::path OutputFile::targetPath(const std::filesystem::path& path)
{
    // "shots/", "shots/." and "." name the folder itself.
    std::filesystem::path result = std::filesystem::absolute(path).lexically_normal();
    return result.has_filename() ? result : result.parent_path();
}

std::string OutputFile::temporaryPrefix(const std::filesystem::path& path)
{
    // Whatever name fits the folder, its temporary fits too: a long name is cut (never inside
    // a UTF-8 character) to leave room for the dot and the suffix.
    const long longest = pathconf(path.has_parent_path() ? path.parent_path().c_str() : ".", _PC_NAME_MAX);
    const size_t room = static_cast<size_t>(longest > 0 ? longest : 255) - 1 - std::strlen(PART) - RANDOM_PART;
    std::string name = path.filename().string();
    if (name.size() > room) {
        size_t cut = room;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.resize(cut);
    }
    return "." + name + PART;
}

bool OutputFile::isTemporaryName(const std::string& name)
{
    const size_t part = name.size() >= RANDOM_PART + std::strlen(PART) ? name.size() - RANDOM_PART - std::strlen(PART)
                                                                       : std::string::npos;
    if (name.size() < 2 || name[0] != '.' || part == std::string::npos || part < 1 ||
        name.compare(part, std::strlen(PART), PART) != 0)
        return false;
    // mkstemp's characters: letters and digits.
    return std::all_of(name.end() - RANDOM_PART, name.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
}

std::vector<std::filesystem::path> OutputFile::removeLeftovers(const std::filesystem::path& path)
{
    std::vector<std::filesystem::path> removed;
    std::error_code error;
    std::filesystem::directory_iterator entries(targetPath(path).parent_path(), error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::filesystem::path found = entries->path();
        if (!isTemporaryName(found.filename().string()))
            continue;
        // Only what this class makes: a plain file or folder, never a link or a device.
        struct stat status;
        if (lstat(found.c_str(), &status) != 0 || !(S_ISREG(status.st_mode) || S_ISDIR(status.st_mode)))
            continue;
        const bool folder = S_ISDIR(status.st_mode);
        const int descriptor =
            open(found.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
        if (descriptor < 0)
            continue;
        // A lock held means a run is still writing it.
        if (flock(descriptor, LOCK_EX | LOCK_NB) == 0 && namesDescriptor(found, descriptor)) {
            std::error_code ignored;
            if (folder ? std::filesystem::remove_all(found, ignored) != static_cast<std::uintmax_t>(-1)
                       : unlink(found.c_str()) == 0)
                removed.push_back(found);
        }
        close(descriptor);
    }
    return removed;
}

void OutputFile::commit()
{
    if (committed)
        return;
    if (kind == OUTPUT_FOLDER) {
        commitFolder();
    } else if (moveOnto(temporary, target, replace, false) != 0) {
        throw FileException("OutputFile::commit; Could not move the finished file to '%s': %s", target.c_str(),
                            std::strerror(errno));
    }
    committed = true;
}

void OutputFile::commitFolder()
{
    std::error_code error;
    // A missing target: the folder itself becomes it, in one step.
    if (!std::filesystem::exists(std::filesystem::symlink_status(target, error))) {
        if (moveOnto(temporary, target, false, true) == 0)
            return;
        if (errno != EEXIST && errno != ENOTEMPTY)
            throw FileException("OutputFile::commit; Could not move the finished folder to '%s': %s", target.c_str(),
                                std::strerror(errno));
    }
    if (!std::filesystem::is_directory(target, error))
        throw FileException("OutputFile::commit; '%s' is not a folder", target.c_str());
    // Into an existing folder: file by file, each replacing only when asked to. The names are
    // read first, as a folder read while it changes may skip names.
    std::vector<std::filesystem::path> names;
    std::filesystem::directory_iterator entries(temporary, error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error))
        names.push_back(entries->path().filename());
    if (error)
        throw FileException("OutputFile::commit; Could not read the folder '%s': %s", temporary.c_str(),
                            error.message().c_str());
    for (const std::filesystem::path& name : names)
        if (moveOnto(temporary / name, target / name, replace, false) != 0)
            throw FileException("OutputFile::commit; Could not move the finished file to '%s': %s",
                                (target / name).c_str(), std::strerror(errno));
    std::filesystem::remove_all(temporary, error);
}

void writeFile(const std::filesystem::path& path, const void* bytes, std::size_t size)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        throw FileException("Helper::writeFile; Could not write '%s': %s", path.c_str(), std::strerror(errno));
    const bool written = size == 0 || std::fwrite(bytes, 1, size, file) == size;
    const int writeError = errno;
    // Closing flushes: a full disk may show only here.
    if (std::fclose(file) != 0 || !written)
        throw FileException("Helper::writeFile; Could not write '%s': %s", path.c_str(),
                            std::strerror(written ? errno : writeError));
}

namespace {

// Writes all of size bytes to an open descriptor, however the writes are cut.
bool writeAll(int descriptor, const void* bytes, std::size_t size)
{
    const char* next = static_cast<const char*>(bytes);
    while (size > 0) {
        const ssize_t written = ::write(descriptor, next, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        next += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// The descriptor a name stands for: "-" and /dev/stdout standard output, /dev/stderr, and
// /dev/fd/N or /proc/self/fd/N; -1 for any other name. These are written as they are open,
// whatever they lead to: replacing what a link in /dev leads to would replace the link.
int descriptorNamed(const std::filesystem::path& target)
{
    const std::string name = target.lexically_normal().string();
    if (name == "-" || name == "/dev/stdout")
        return STDOUT_FILENO;
    if (name == "/dev/stderr")
        return STDERR_FILENO;
    for (const char* folder : {"/dev/fd/", "/proc/self/fd/"}) {
        const size_t length = std::strlen(folder);
        if (name.size() > length && name.size() <= length + 9 && name.compare(0, length, folder) == 0 &&
            std::all_of(name.begin() + static_cast<long>(length), name.end(),
                        [](char c) { return c >= '0' && c <= '9'; }))
            return std::atoi(name.c_str() + length);
    }
    return -1;
}

} // namespace

bool writesStraight(const std::filesystem::path& target)
{
    struct stat status;
    return descriptorNamed(target) >= 0 ||
           (::stat(target.c_str(), &status) == 0 && (S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode)));
}

void writeWhole(const std::filesystem::path& target, const void* bytes, std::size_t size)
{
    if (const int descriptor = descriptorNamed(target); descriptor >= 0) {
        // After what the program printed through stdio, in order.
        std::fflush(descriptor == STDERR_FILENO ? stderr : stdout);
        if (!writeAll(descriptor, bytes, size))
            throw FileException("Helper::writeWhole; Could not write '%s': %s", target.c_str(), std::strerror(errno));
        return;
    }
    if (writesStraight(target)) {
        // O_NOCTTY: a terminal named as the target never becomes the controlling one.
        const int descriptor = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (descriptor < 0)
            throw FileException("Helper::writeWhole; Could not open '%s': %s", target.c_str(), std::strerror(errno));
        const bool written = writeAll(descriptor, bytes, size);
        const int writeError = errno;
        if (::close(descriptor) != 0 || !written)
            throw FileException("Helper::writeWhole; Could not write '%s': %s", target.c_str(),
                                std::strerror(written ? errno : writeError));
        return;
    }
    OutputFile file(target, true);
    writeFile(file.getTemporaryPath(), bytes, size);
    file.commit();
}

void finishStandardOutput()
{
    std::cout.flush();
    if (std::fflush(stdout) != 0)
        throw FileException("Helper::finishStandardOutput; Could not write to standard output: %s",
                            std::strerror(errno));
    // An earlier write failed (its reason is gone by now).
    if (std::ferror(stdout) != 0 || std::cout.fail())
        throw FileException("Helper::finishStandardOutput; Could not write to standard output");
}

} // namespace Helper
