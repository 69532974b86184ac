#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// A file for harnesses whose reader takes a path: one name per process, written for every input
// and removed after it (libFuzzer ends without running exit handlers, so nothing else would).
class ScratchFile {
public:
    explicit ScratchFile(const char* kind)
    {
        std::string pattern = std::string("/tmp/quill-fuzz-") + kind + "-XXXXXX";
        int fd = mkstemp(pattern.data());
        if (fd < 0)
            std::abort();
        close(fd);
        path = pattern;
    }

    // Replaces the file's bytes with the input's.
    const std::string& write(const uint8_t* data, size_t size) const
    {
        FILE* file = std::fopen(path.c_str(), "wb");
        if (!file)
            std::abort();
        if (size && std::fwrite(data, 1, size, file) != size)
            std::abort();
        std::fclose(file);
        return path;
    }

    void remove() const { std::remove(path.c_str()); }

private:
    std::string path;
};
