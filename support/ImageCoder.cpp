#include "support/ImageCoder.h"

#include <cstring>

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

} // namespace Helper
