#include "support/Archive.h"

#include "support/Exception.h"
#include "support/Image.h"
#include "support/ImageTool.h"

namespace Helper {

Archive::Archive() : imageTool(std::make_unique<ImageTool>()) {}

Archive::~Archive() = default;

void Archive::loadImage(Image& image, const std::string& name) const
{
    Blob blob = getFile(name).get();
    try {
        imageTool->decode(image, blob, name, false);
    } catch (const Exception& error) {
        // The decoders see bytes only: the picture's name is added to their message.
        const std::string message = error.what();
        if (message.find("'" + name + "'") != std::string::npos)
            throw;
        throw Exception("%s (picture '%s')", message.c_str(), name.c_str());
    }
}

ImageTool& Archive::getImageTool() const { return *imageTool; }

} // namespace Helper
