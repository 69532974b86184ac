#pragma once

#include <map>
#include <string>

#include "tools/assetgen/Mask.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;

// Renders text with FreeType from the DejaVu faces into coverage masks.
class TextRenderer {
public:
    static constexpr const char* SANS_BOLD = "DejaVuSans-Bold.ttf";
    static constexpr const char* SANS = "DejaVuSans.ttf";
    static constexpr const char* SERIF_BOLD = "DejaVuSerif-Bold.ttf";
    static constexpr const char* MONO_BOLD = "DejaVuSansMono-Bold.ttf";
    static constexpr const char* CONDENSED_BOLD = "DejaVuSansCondensed-Bold.ttf";

    // fontDir holds the DejaVu .ttf files; throws when FreeType can not start.
    explicit TextRenderer(std::string fontDir);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // One line of Latin-1 text at the pixel size, tracking extra pixels between letters. The mask
    // is as tall as the face's line (ascender to descender) and as wide as the pen travel;
    // baseline receives the baseline's row.
    Mask line(const std::string& face, int pixelSize, const std::string& text, float tracking = 0,
              int* baseline = nullptr);

    // One glyph's ink, cropped to its bounding box; empty when the glyph has no ink.
    // left and top give the ink's offset from the pen position on the baseline (top upward).
    // mono renders hinted one-bit pixels, crisp at small sizes.
    Mask glyph(const std::string& face, int pixelSize, unsigned char code, int& left, int& top, bool mono = false);

private:
    FT_FaceRec_* face(const std::string& name, int pixelSize);

    std::string dir;
    FT_LibraryRec_* library = nullptr;
    std::map<std::string, FT_FaceRec_*> faces;
};
