/*
 * Checks shared by the coders: whether a name carries a given extension, and whether a picture's
 * size fits the pixel limit.
 */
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
    // Only the name's letters are lowered, so an upper-case extension never matches; for "Pic.JPG"
    // and "jpg", start is 4 and J, P, G become j, p, g.
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(name[start + i]);
        if (c >= 'A' && c <= 'Z')
            c = static_cast<unsigned char>(c - 'A' + 'a');
        if (c != static_cast<unsigned char>(extension[i]))
            return false;
    }
    // "Pic.JPG" passes since name[3] is '.', "jpg" since start is 0, and "xjpg" fails.
    return start == 0 || name[start - 1] == '.';
}

void ImageCoder::checkPictureSize(const char* operation, int64_t width, int64_t height)
{
    // Each side is bounded first so that the product can not overflow.
    if (width < 0 || height < 0 || width > MAX_PIXELS || height > MAX_PIXELS || width * height > MAX_PIXELS)
        throw Exception("%s; Picture too large (%lldx%lld), at most %lld pixels", operation,
                        static_cast<long long>(width), static_cast<long long>(height),
                        static_cast<long long>(MAX_PIXELS));
}

} // namespace Helper
