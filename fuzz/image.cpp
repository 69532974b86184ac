// Decodes the input as a picture: the first byte chooses the format (by file name, as an archive
// would) and whether it is loaded into the alpha channel; the rest is the file.
#include <cstddef>
#include <cstdint>

#include "support/Blob.h"
#include "support/Exception.h"
#include "support/Image32.h"
#include "support/ImageTool.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > INT32_MAX)
        return 0;
    static const char* const names[] = {"picture.tga", "picture.jpg", "picture.png", "picture.png"};
    const char* name = names[data[0] & 3];
    const bool toAlpha = (data[0] & 4) != 0;
    static Helper::ImageTool tool;
    Helper::Image32 image;
    try {
        tool.decode(image, Helper::Blob(data + 1, static_cast<int32_t>(size - 1)), name, toAlpha);
    } catch (const Helper::Exception&) {
    }
    return 0;
}
