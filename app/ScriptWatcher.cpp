/*
 * Watches one file for saves and hands over its bytes only once a save has settled. Each poll
 * compares a stat() Stamp with the last taken stamp and with the newest differing look, and reads
 * the file only after the same look has held for SETTLE_SECONDS. The constructor records the
 * current look as both taken and seen, and reads the bytes as the known content, so an unchanged
 * file never reports.
 */
#include "app/ScriptWatcher.h"

#include <sys/stat.h>

#include <chrono>

#include "support/Exception.h"
#include "support/RegularFile.h"
#include "timeline/Script.h"

namespace {

std::optional<std::string> readAll(const std::filesystem::path& path)
{
    // Any Helper::Exception from the read becomes nothing, so a file that vanishes or fails
    // mid-save just waits for its next change.
    try {
        return Helper::RegularFile::read(path.string(), Script::MAX_BYTES, "ScriptWatcher::poll");
    } catch (const Helper::Exception&) {
        return std::nullopt;
    }
}

} // namespace

ScriptWatcher::ScriptWatcher(const std::filesystem::path& file, Clock steadyClock)
    : path(std::filesystem::absolute(file)), clock(std::move(steadyClock))
{
    // A null clock is replaced by the steady clock in seconds, so poll can always call it.
    if (!clock) {
        clock = [] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        };
    }
    stamp = seen = look();
    known = readAll(path);
}

ScriptWatcher::Stamp ScriptWatcher::look() const
{
    struct stat status;
    // A failed stat, a missing path and anything that is not a regular file all give the default
    // Stamp with exists false, so they compare equal to one another.
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return Stamp{};
    return Stamp{true, static_cast<int64_t>(status.st_mtim.tv_sec), static_cast<int64_t>(status.st_mtim.tv_nsec),
                 static_cast<uint64_t>(status.st_size), static_cast<uint64_t>(status.st_ino)};
}

std::optional<std::string> ScriptWatcher::poll()
{
    const Stamp now = look();
    leftEmpty = false;
    if (now == stamp)
        return std::nullopt;
    const double time = clock();
    // A look unlike the last one restarts the wait: stamps first seen at 1.0 and then at 1.1 make
    // it count from 1.1, and the read comes at the first poll at or after 1.4 that still finds the
    // same stamp.
    if (!(now == seen)) {
        // Still changing: wait until it holds still.
        seen = now;
        seenSince = time;
        return std::nullopt;
    }
    if (time - seenSince < SETTLE_SECONDS || !now.exists || now.size == 0) {
        leftEmpty = time - seenSince >= SETTLE_SECONDS && now.exists && now.size == 0;
        return std::nullopt; // looked at again once it changes, as its stamp will differ
    }
    // Taken, so the refusal is said once per save.
    stamp = now;
    Script::requireSize(path.string(), static_cast<int64_t>(now.size));
    std::optional<std::string> bytes = readAll(path);
    // The stamp is already taken, so a failed read is not retried until the file changes again.
    if (!bytes)
        return std::nullopt;
    stamp = now;
    // Bytes equal to the known ones, as after a save that only touched the time, report nothing.
    if (bytes == known)
        return std::nullopt;
    known = bytes;
    return bytes;
}
