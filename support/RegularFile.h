#pragma once

#include <cstddef>
#include <string>

namespace Helper {

// Files named by the user are opened only when they are regular files: a FIFO blocks open()
// for ever, a device such as /dev/zero reads without end, and a folder reads as nothing. Every
// refusal is a FileException that names the operation and the path.
class RegularFile {
public:
    // True when path names a regular file (links followed).
    static bool exists(const std::string& path);
    // Throws "OPERATION; 'PATH' is not a regular file" (or "does not exist").
    static void require(const std::string& path, const char* operation);
    // The whole file, refused before reading when it is larger than maxBytes.
    static std::string read(const std::string& path, std::size_t maxBytes, const char* operation);
};

} // namespace Helper
