/*
 * Owns the TGA, JPEG and PNG coders, registered in that order, and passes decode to the first one
 * whose canDecode accepts the name.
 */
#include "support/ImageTool.h"

#include "support/Exception.h"
#include "support/ImageCoder_JPG.h"
#include "support/ImageCoder_PNG.h"
#include "support/ImageCoder_TGA.h"
#include "support/Log.h"

namespace Helper {

ImageTool::ImageTool()
{
    log("ImageTool::ImageTool()", "Registering coders");
    coders.push_back(std::make_unique<ImageCoder_TGA>());
    coders.push_back(std::make_unique<ImageCoder_JPG>());
    coders.push_back(std::make_unique<ImageCoder_PNG>());
}

ImageTool::~ImageTool() { log("ImageTool::~ImageTool()", "Releasing %zu coders", coders.size()); }

ImageCoder* ImageTool::findDecoder(const std::string& name) const
{
    // Order settles ties: the TGA coder also accepts an empty name, so an empty name always
    // reaches it first.
    for (const auto& coder : coders)
        if (coder->canDecode(name))
            return coder.get();
    return nullptr;
}

void ImageTool::decode(Image& image, const Blob& blob, const std::string& name, bool toAlpha) const
{
    ImageCoder* coder = findDecoder(name);
    if (!coder)
        throw Exception("ImageTool::decode(Blob); Could not find a decoder for '%s'", name.c_str());
    coder->decode(image, blob, toAlpha);
}

} // namespace Helper
