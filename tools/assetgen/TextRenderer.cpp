/*
 * Turns Latin-1 text into coverage masks through one FreeType library handle and a cache of opened
 * faces keyed by font file name. Both line and glyph get their face from face(), which opens a
 * file on first use and sets the requested pixel size on every call. The size therefore stays on
 * the shared face until the next call asks for another. line measures a string in one pass and
 * draws it in a second, while glyph returns a single glyph cropped to its ink. The destructor
 * releases the cached faces and then the library.
 */
#include "tools/assetgen/TextRenderer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <stdexcept>
#include <utility>

TextRenderer::TextRenderer(std::string fontDir) : dir(std::move(fontDir))
{
    if (FT_Init_FreeType(&library))
        throw std::runtime_error("FreeType could not be initialised");
}

// Faces are released before the library that created them.
TextRenderer::~TextRenderer()
{
    for (auto& entry : faces)
        FT_Done_Face(entry.second);
    FT_Done_FreeType(library);
}

// A file is opened once per object and reused at every size. Only the size of the latest call
// holds on the returned face.
FT_FaceRec_* TextRenderer::face(const std::string& name, int pixelSize)
{
    auto found = faces.find(name);
    FT_Face f;
    if (found == faces.end()) {
        const std::string path = dir + "/" + name;
        if (FT_New_Face(library, path.c_str(), 0, &f))
            throw std::runtime_error("cannot open font " + path);
        // The face is cached only after it opened, so a failed name is tried again on the next
        // request.
        faces[name] = f;
    } else {
        f = found->second;
    }
    FT_Set_Pixel_Sizes(f, 0, pixelSize);
    return f;
}

Mask TextRenderer::line(const std::string& faceName, int pixelSize, const std::string& text, float tracking,
                        int* baseline)
{
    FT_Face f = face(faceName, pixelSize);
    // FreeType metrics are 26.6 fixed point, so dividing by 64 gives pixels. Rounding up keeps ink
    // from being cut, and the descender is negative, hence the minus.
    const int ascender = static_cast<int>(std::ceil(f->size->metrics.ascender / 64.0));
    const int descender = static_cast<int>(std::ceil(-f->size->metrics.descender / 64.0));

    // First pass measures the pen travel, second draws.
    float width = 0;
    unsigned previous = 0;
    for (unsigned char ch : text) {
        unsigned index = FT_Get_Char_Index(f, ch);
        // Index 0 is the missing glyph, so kerning is only asked between two glyphs the face has.
        if (previous && index) {
            FT_Vector kern;
            FT_Get_Kerning(f, previous, index, FT_KERNING_DEFAULT, &kern);
            width += kern.x / 64.0f;
        }
        FT_Load_Glyph(f, index, FT_LOAD_DEFAULT);
        width += f->glyph->advance.x / 64.0f + tracking;
        previous = index;
    }
    // The padding on each side leaves room for ink that overhangs the pen's start or end. For
    // example, pixelSize 32 gives 10 px, so a width of 100.3 becomes 101 + 20 = 121 columns. The
    // two extra rows are one spare row above and one below, which is why the baseline sits at
    // ascender + 1.
    const int pad = pixelSize / 4 + 2;
    Mask mask(static_cast<int>(std::ceil(width)) + 2 * pad, ascender + descender + 2);
    if (baseline)
        *baseline = ascender + 1;

    float pen = static_cast<float>(pad);
    previous = 0;
    for (unsigned char ch : text) {
        unsigned index = FT_Get_Char_Index(f, ch);
        if (previous && index) {
            FT_Vector kern;
            FT_Get_Kerning(f, previous, index, FT_KERNING_DEFAULT, &kern);
            pen += kern.x / 64.0f;
        }
        FT_Load_Glyph(f, index, FT_LOAD_RENDER);
        const FT_Bitmap& bitmap = f->glyph->bitmap;
        // bitmap_left is measured from the pen and bitmap_top upward from the baseline, so the row
        // is the baseline row minus bitmap_top.
        const int ox = static_cast<int>(std::lround(pen)) + f->glyph->bitmap_left;
        const int oy = ascender + 1 - f->glyph->bitmap_top;
        for (unsigned y = 0; y < bitmap.rows; ++y)
            for (unsigned x = 0; x < bitmap.width; ++x) {
                int mx = ox + static_cast<int>(x), my = oy + static_cast<int>(y);
                if (mx >= 0 && my >= 0 && mx < mask.width() && my < mask.height()) {
                    float v = bitmap.buffer[y * bitmap.pitch + x] / 255.0f;
                    // Taking the maximum keeps coverage at 1 or below where kerned glyphs overlap.
                    mask.at(mx, my) = std::max(mask.at(mx, my), v);
                }
            }
        pen += f->glyph->advance.x / 64.0f + tracking;
        previous = index;
    }
    return mask;
}

// left and top are zeroed first, so a missing character, a load failure or an inkless glyph such
// as a space leaves them at 0 beside an empty mask.
Mask TextRenderer::glyph(const std::string& faceName, int pixelSize, unsigned char code, int& left, int& top, bool mono)
{
    FT_Face f = face(faceName, pixelSize);
    left = top = 0;
    unsigned index = FT_Get_Char_Index(f, code);
    if (!index || FT_Load_Glyph(f, index, mono ? FT_LOAD_RENDER | FT_LOAD_TARGET_MONO : FT_LOAD_RENDER))
        return Mask();
    const FT_Bitmap& bitmap = f->glyph->bitmap;
    if (bitmap.width == 0 || bitmap.rows == 0)
        return Mask();
    Mask mask(static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows));
    for (unsigned y = 0; y < bitmap.rows; ++y)
        for (unsigned x = 0; x < bitmap.width; ++x)
            mask.at(static_cast<int>(x), static_cast<int>(y)) =
                bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? ((bitmap.buffer[y * bitmap.pitch + x / 8] >> (7 - x % 8)) & 1)
                                                        : bitmap.buffer[y * bitmap.pitch + x] / 255.0f;
    left = f->glyph->bitmap_left;
    top = f->glyph->bitmap_top;
    return mask;
}
