#pragma once

// A scratch copy of the generated show (build/data: pictures, font, music, script) that a test
// may break at will, for the programs that read a whole show.

#include <filesystem>
#include <string>

#include "tests/common/ScratchFolder.h"

class ShowFolder : public ScratchFolder {
public:
    ShowFolder()
    {
        std::filesystem::copy(std::filesystem::path(QUILL_BINARY_DIR) / "data", path(),
                              std::filesystem::copy_options::recursive);
    }
    static std::string shippedScript() { return std::string(QUILL_BINARY_DIR) + "/data/script.kzml"; }
};
