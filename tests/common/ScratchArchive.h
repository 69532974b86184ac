#pragma once

// A directory archive in a fresh temporary folder, removed again with it, that a test or a
// benchmark fills with the pictures it wants, each encoded as its name's extension asks.

#include <memory>
#include <string>

#include "support/ArchiveDirectory.h"
#include "support/Blob.h"
#include "support/Image.h"
#include "support/ImageCoder_JPG.h"
#include "support/ImageCoder_TGA.h"
#include "support/PngWriter.h"
#include "tests/common/ScratchFolder.h"

class ScratchArchive {
public:
    ScratchArchive() : archive(std::make_unique<Helper::ArchiveDirectory>(folder.path(), true)) {}

    Helper::ArchiveDirectory& get() { return *archive; }
    const std::string& directory() const { return folder.path(); }

    void addPng(const std::string& name, const Helper::Image& image)
    {
        archive->createFile(name, Helper::writePng(image, true));
    }
    void addTga(const std::string& name, const Helper::Image& image)
    {
        Helper::Blob blob;
        Helper::EncodeOptions options;
        options.keepAlpha = true;
        Helper::ImageCoder_TGA().encode(blob, image, name, options);
        archive->createFile(name, blob);
    }
    // quality 1.0 is the highest; the decoded pixels are close to, not equal to, the image.
    void addJpeg(const std::string& name, const Helper::Image& image, double quality = 1.0)
    {
        Helper::Blob blob;
        Helper::EncodeOptions options;
        options.quality = quality;
        Helper::ImageCoder_JPG().encode(blob, image, name, options);
        archive->createFile(name, blob);
    }
    // ".png", ".jpg" or otherwise TGA, after the name.
    void add(const std::string& name, const Helper::Image& image)
    {
        if (name.ends_with(".png"))
            addPng(name, image);
        else if (name.ends_with(".jpg"))
            addJpeg(name, image, 0.9);
        else
            addTga(name, image);
    }

private:
    // The folder outlives the archive that writes into it.
    ScratchFolder folder;
    std::unique_ptr<Helper::ArchiveDirectory> archive;
};
