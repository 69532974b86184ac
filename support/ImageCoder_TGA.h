#pragma once

#include "support/ImageCoder.h"

namespace Helper {

// Uncompressed true-colour and greyscale TGA (types 2 and 3), read and written.
class ImageCoder_TGA : public ImageCoder {
public:
    void encode(Blob& blob, const Image& image, const std::string& name, const EncodeOptions& options) override;
    void decode(Image& image, const Blob& blob, bool toAlpha) override;
    bool canEncode(const std::string& name) const override;
    bool canDecode(const std::string& name) const override;

    // Whether the header asks for the first row on top (descriptor bit 5, as many painting
    // programs save). decode reads the first row as the bottom one regardless, so such a file
    // shows upside down.
    static bool saysTopFirst(const Blob& blob);
};

} // namespace Helper
