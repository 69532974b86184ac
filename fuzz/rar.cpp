// Writes the input to a temporary file, opens it as a RAR archive and extracts every entry.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/ScratchFile.h"
#include "support/ArchiveRAR.h"
#include "support/Exception.h"
#include "support/File.h"

namespace {

ScratchFile scratch("rar");

// Entries listed larger than this are skipped: unpacking gigabytes only measures the library's speed.
constexpr int32_t MAX_ENTRY = 64 << 20;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = scratch.write(data, size);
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
    scratch.remove();
    return 0;
}
