#include "support/Archive.h"

#include "support/Image.h"
#include "support/ImageTool.h"

namespace Helper {

Archive::Archive() : imageTool(std::make_unique<ImageTool>()) {}

Archive::~Archive() = default;

void Archive::loadImage(Image& image, const std::string& name) const
{
    Blob blob = getFile(name).get();
    imageTool->decode(image, blob, name, false);
}

ImageTool& Archive::getImageTool() const { return *imageTool; }

} // namespace Helper
