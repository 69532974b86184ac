#pragma once

#include "support/ImageCoder.h"

namespace Helper {

// PNG through libpng; read only: canEncode is false and encode leaves the Blob alone
// (tools write PNG with Helper::writePng).
class ImageCoder_PNG : public ImageCoder {
public:
    void encode(Blob& blob, const Image& image, const std::string& name, const EncodeOptions& options) override;
    void decode(Image& image, const Blob& blob, bool toAlpha) override;
    bool canEncode(const std::string& name) const override;
    bool canDecode(const std::string& name) const override;
};

} // namespace Helper
