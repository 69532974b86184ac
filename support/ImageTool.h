#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/Blob.h"
#include "support/Image.h"
#include "support/ImageCoder.h"

namespace Helper {

// Chooses a coder by file-name extension: TGA, JPEG, PNG, tried in that order.
class ImageTool {
public:
    ImageTool();
    ~ImageTool();
    ImageTool(const ImageTool&) = delete;
    ImageTool& operator=(const ImageTool&) = delete;

    // Decodes blob into image with the first coder that reads name; throws when none does.
    void decode(Image& image, const Blob& blob, const std::string& name, bool toAlpha = false) const;

    // The first registered coder whose canDecode(name) holds, or null.
    ImageCoder* findDecoder(const std::string& name) const;

private:
    std::vector<std::unique_ptr<ImageCoder>> coders;
};

} // namespace Helper
