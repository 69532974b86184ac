#include "app/ScriptWatcher.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>

namespace {

std::optional<std::string> readAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return bytes;
}

} // namespace

ScriptWatcher::ScriptWatcher(const std::filesystem::path& file) : path(std::filesystem::absolute(file))
{
    stamp = look();
    known = readAll(path);
}

ScriptWatcher::Stamp ScriptWatcher::look() const
{
    struct stat status;
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return Stamp{};
    return Stamp{true, static_cast<int64_t>(status.st_mtim.tv_sec), static_cast<int64_t>(status.st_mtim.tv_nsec),
                 static_cast<uint64_t>(status.st_size), static_cast<uint64_t>(status.st_ino)};
}

std::optional<std::string> ScriptWatcher::poll()
{
    const Stamp now = look();
    if (now == stamp)
        return std::nullopt;
    std::optional<std::string> bytes = now.exists ? readAll(path) : std::nullopt;
    if (!bytes)
        return std::nullopt; // looked at again once it is back, as its stamp will differ
    stamp = now;
    if (bytes == known)
        return std::nullopt;
    known = bytes;
    return bytes;
}
