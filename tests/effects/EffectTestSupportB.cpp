/*
 * Gives EffectRigB its picture storing and frame copying, and defines free pixelOf and
 * countChanged helpers. Pictures are painted from a colour function and stored by suffix, and
 * frames are copied row by row into one vector.
 */
#include "tests/effects/EffectTestSupportB.h"

void EffectRigB::addPicture(const std::string& name, int width, int height,
                            const std::function<uint32_t(int, int)>& colourAt)
{
    Helper::Image32 picture;
    paint(picture, width, height, colourAt);
    // Only a name longer than four characters that ends in .tga becomes TGA; anything else is
    // stored as PNG.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tga") == 0)
        addTga(name, picture);
    else
        addPng(name, picture);
}

std::vector<uint32_t> EffectRigB::frameCopy() const
{
    std::vector<uint32_t> copy;
    // Reserving width x height first lets the row appends run without reallocating.
    copy.reserve(static_cast<size_t>(frame.getWidth()) * frame.getHeight());
    for (int y = 0; y < frame.getHeight(); ++y)
        copy.insert(copy.end(), frame.getRow(y), frame.getRow(y) + frame.getWidth());
    return copy;
}

uint32_t pixelOf(const Helper::Image& image, int x, int y) { return image.getRow(y)[x]; }

int countChanged(const std::vector<uint32_t>& before, const std::vector<uint32_t>& after)
{
    int changed = 0;
    // Pixels past the shorter vector's end are not counted.
    for (size_t i = 0; i < before.size() && i < after.size(); ++i)
        changed += before[i] != after[i];
    return changed;
}
