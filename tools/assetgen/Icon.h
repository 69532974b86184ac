#pragma once

#include <filesystem>

#include "tools/assetgen/Canvas.h"

// The program's icon at any size: a rounded night-marsh tile (navy to teal), a gold moon and
// a cream quill with a gold edge, on a transparent ground. Drawn from shapes at the size asked
// for, so the small sizes stay sharp instead of being shrunk from the large one.
class Icon {
public:
    static Canvas paint(int size);
    // The desktop theme's sizes, "quillmarsh-48.png", "-128.png" and "-256.png", into a folder.
    static void writeThemeIcons(const std::filesystem::path& folder);
};
