#include "support/ImageCoder.h"

#include <cstdint>
#include <cstring>

#include "support/Exception.h"

namespace Helper {

bool ImageCoder::matchesExtension(const std::string& name, const char* extension)
{
    size_t length = std::strlen(extension);
    if (name.size() < length)
        return false;
    size_t start = name.size() - length;
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(name[start + i]);
        if (c >= 'A' && c <= 'Z')
            c = static_cast<unsigned char>(c - 'A' + 'a');
        if (c != static_cast<unsigned char>(extension[i]))
            return false;
    }
    return start == 0 || name[start - 1] == '.';
}

void ImageCoder::checkPictureSize(const char* operation, int64_t width, int64_t height)
{
    constexpr int64_t limit = INT32_MAX - 32; // bytes, the 32 spare bytes of an Image32 included
    // Each side is bounded first so that the product can not overflow.
    if (width < 0 || height < 0 || width > limit / 4 || height > limit || width * height > limit / 4)
        throw Exception("%s; Picture too large (%lldx%lld)", operation, static_cast<long long>(width),
                        static_cast<long long>(height));
}

} // namespace Helper
