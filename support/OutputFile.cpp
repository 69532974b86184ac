#include "support/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "support/FileException.h"

namespace Helper {

OutputFile::OutputFile(const std::filesystem::path& path, bool replaceTarget) : replace(replaceTarget)
{
    target = std::filesystem::absolute(path);
    std::error_code error;
    const std::filesystem::path folder = target.parent_path();
    if (!std::filesystem::is_directory(folder, error))
        throw FileException("OutputFile::OutputFile; The folder '%s' does not exist", folder.c_str());
    if (std::filesystem::is_directory(target, error))
        throw FileException("OutputFile::OutputFile; '%s' is a folder", target.c_str());
    if (!replace && std::filesystem::exists(std::filesystem::symlink_status(target, error)))
        throw FileException("OutputFile::OutputFile; '%s' exists (--force replaces it)", target.c_str());

    // mkstemp opens a name nobody else holds, so nothing already there is followed or reused.
    std::string pattern = (folder / ("." + target.filename().string() + ".part-XXXXXX")).string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
        throw FileException("OutputFile::OutputFile; Could not create a file in '%s': %s", folder.c_str(),
                            std::strerror(errno));
    // mkstemp makes it private; the finished file gets the usual permissions.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    close(fd);
    temporary = pattern;
}

OutputFile::~OutputFile()
{
    if (!committed)
        unlink(temporary.c_str());
}

void OutputFile::commit()
{
    if (committed)
        return;
    int result = 0;
    if (replace) {
        result = std::rename(temporary.c_str(), target.c_str());
    } else {
        // A target that appeared while the file was written is still not replaced.
        result = renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
        if (result != 0 && errno == EINVAL) {
            // File systems without that flag: a hard link fails on an existing name too.
            result = link(temporary.c_str(), target.c_str());
            if (result == 0) {
                unlink(temporary.c_str());
            } else if (errno != EEXIST) {
                // Nor hard links (FAT): look, then rename; a file appearing in between is lost.
                struct stat existing;
                if (lstat(target.c_str(), &existing) == 0)
                    errno = EEXIST;
                else
                    result = std::rename(temporary.c_str(), target.c_str());
            }
        }
    }
    if (result != 0)
        throw FileException("OutputFile::commit; Could not move the finished file to '%s': %s", target.c_str(),
                            std::strerror(errno));
    committed = true;
}

} // namespace Helper
