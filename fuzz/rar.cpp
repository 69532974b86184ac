// Writes the input to a temporary file, opens it as a RAR archive and extracts every entry.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/ArchiveRAR.h"
#include "support/Exception.h"
#include "support/File.h"

namespace {

// One name per process; the file is written for every input and removed after it, since
// libFuzzer ends without running exit handlers.
const std::string& archivePath()
{
    static const std::string path = [] {
        char name[] = "/tmp/quill-fuzz-rar-XXXXXX";
        int fd = mkstemp(name);
        if (fd < 0)
            std::abort();
        close(fd);
        return std::string(name);
    }();
    return path;
}

// Entries listed larger than this are skipped: unpacking gigabytes only measures the library's speed.
constexpr int32_t MAX_ENTRY = 64 << 20;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = archivePath();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        std::abort();
    if (size && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
    try {
        Helper::ArchiveRAR archive(path, "");
        for (int i = 0; i < archive.getFileCount(); ++i) {
            const Helper::File& entry = archive.getFile(i);
            if (entry.getSize() < 0 || entry.getSize() > MAX_ENTRY)
                continue;
            try {
                entry.get();
            } catch (const Helper::Exception&) {
            }
        }
    } catch (const Helper::Exception&) {
    }
    std::remove(path.c_str());
    return 0;
}
