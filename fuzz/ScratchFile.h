#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "tests/common/ScratchFolder.h"

// A file for harnesses whose reader takes a path: written for every input into a fresh scratch
// folder, and the folder removed after it (libFuzzer ends without running exit handlers, so
// nothing may outlive an input).
class ScratchFile {
public:
    explicit ScratchFile(const char* kind) : name(kind) {}

    // A new file holding the input's bytes; its path.
    const std::string& write(const uint8_t* data, size_t size)
    {
        folder.emplace();
        path = folder->write(name, std::string(reinterpret_cast<const char*>(data), size));
        return path;
    }

    void remove() { folder.reset(); }

private:
    std::string name;
    std::optional<ScratchFolder> folder;
    std::string path;
};
