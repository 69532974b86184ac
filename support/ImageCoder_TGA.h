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
};

} // namespace Helper
