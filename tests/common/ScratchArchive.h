#pragma once

// A directory archive in a fresh temporary folder, removed again with it, that a test or a
// benchmark fills with the pictures it wants, each encoded as its name's extension asks.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "support/ArchiveDirectory.h"
#include "support/Blob.h"
#include "support/Image.h"
#include "support/ImageCoder_JPG.h"
#include "support/ImageCoder_TGA.h"
#include "support/PngWriter.h"

class ScratchArchive {
public:
    ScratchArchive() : root(makeFolder()), archive(std::make_unique<Helper::ArchiveDirectory>(root, true)) {}
    ~ScratchArchive()
    {
        archive.reset();
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    ScratchArchive(const ScratchArchive&) = delete;
    ScratchArchive& operator=(const ScratchArchive&) = delete;

    Helper::ArchiveDirectory& get() { return *archive; }
    const std::string& directory() const { return root; }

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
    static std::string makeFolder()
    {
        char pattern[] = "/tmp/quill-scratch-XXXXXX";
        if (!mkdtemp(pattern))
            throw std::runtime_error("mkdtemp failed");
        return pattern;
    }

    std::string root;
    std::unique_ptr<Helper::ArchiveDirectory> archive;
};
