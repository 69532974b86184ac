#pragma once

#include "support/Blob.h"
#include "support/Image.h"

namespace Helper {

// Encodes image as an 8-bit PNG: RGBA when withAlpha, else RGB with the alpha bytes dropped.
// For the asset tools; the presentation itself only reads PNG.
Blob writePng(const Image& image, bool withAlpha = true);

} // namespace Helper
