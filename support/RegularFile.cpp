/*
 * Opens files named by the user only when they are regular files, and reports each refusal as a
 * FileException. exists and require test the path with stat. read opens first and checks the
 * opened descriptor with fstat, so the file checked is the one read, then reads at most its
 * reported size. Descriptor closes the descriptor on every exit, throws from refuse included.
 */
#include "support/RegularFile.h"

#include "support/FileException.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Helper {

namespace {

void refuse(const std::string& path, const char* operation, const struct stat* info, int error)
{
    // A null info means the system call failed and error gives the reason text; otherwise the path
    // is there but of another type.
    if (info == nullptr)
        throw FileException("%s; '%s' can not be opened: %s", operation, path.c_str(), std::strerror(error));
    throw FileException("%s; '%s' is not a regular file", operation, path.c_str());
}

class Descriptor {
public:
    explicit Descriptor(int opened) : fd(opened) {}
    ~Descriptor()
    {
        // A failed open leaves -1, which is not closed.
        if (fd >= 0)
            ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    const int fd;
};

} // namespace

bool RegularFile::exists(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

void RegularFile::require(const std::string& path, const char* operation)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        refuse(path, operation, nullptr, errno);
    if (!S_ISREG(info.st_mode))
        refuse(path, operation, &info, 0);
}

std::string RegularFile::read(const std::string& path, std::size_t maxBytes, const char* operation)
{
    // O_NONBLOCK: opening a FIFO must not wait for a writer; fstat then refuses it.
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.fd < 0)
        refuse(path, operation, nullptr, errno);
    struct stat info {};
    if (::fstat(file.fd, &info) != 0)
        refuse(path, operation, nullptr, errno);
    if (!S_ISREG(info.st_mode))
        refuse(path, operation, &info, 0);
    // Checked before the resize, so an oversized file allocates nothing.
    if (static_cast<unsigned long long>(info.st_size) > maxBytes)
        throw FileException("%s; '%s' is %lld bytes, more than the %zu allowed", operation, path.c_str(),
                            static_cast<long long>(info.st_size), maxBytes);
    std::string bytes;
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(file.fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            refuse(path, operation, nullptr, errno);
        // If the file shrinks from 10 to 6 bytes mid-read, the loop stops at 6 and the resize
        // keeps those; growth past the fstat size is not read.
        if (got == 0)
            break; // shrank while being read: what is there is the file
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    return bytes;
}

} // namespace Helper
