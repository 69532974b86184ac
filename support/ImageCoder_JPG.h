#pragma once

#include "support/ImageCoder.h"

namespace Helper {

// JPEG through libjpeg-turbo, decoded straight into the image rows.
class ImageCoder_JPG : public ImageCoder {
public:
    void encode(Blob& blob, const Image& image, const std::string& name, const EncodeOptions& options) override;
    void decode(Image& image, const Blob& blob, bool toAlpha) override;
    bool canEncode(const std::string& name) const override;
    bool canDecode(const std::string& name) const override;
};

} // namespace Helper
