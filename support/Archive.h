#pragma once

#include <memory>
#include <string>

#include "support/Blob.h"
#include "support/File.h"

namespace Helper {

class Image;
class ImageTool;

// Files fetched by "/"-separated, case-sensitive name. Index order is byte order of the
// names. Every archive owns an ImageTool so that a picture is fetched and decoded in one call.
class Archive {
public:
    Archive();
    virtual ~Archive();
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    // True if a file of exactly this name is listed.
    virtual bool exists(const std::string& name) const = 0;
    virtual int getFileCount() const = 0;
    // Throw when there is no such file.
    virtual File& getFile(int index) = 0;
    virtual File& getFile(const std::string& name) = 0;
    virtual const File& getFile(int index) const = 0;
    virtual const File& getFile(const std::string& name) const = 0;

    virtual File& operator[](int index) { return getFile(index); }
    virtual File& operator[](const std::string& name) { return getFile(name); }
    virtual const File& operator[](int index) const { return getFile(index); }
    virtual const File& operator[](const std::string& name) const { return getFile(name); }

    // Stores the Blob's bytes under name and lists it.
    virtual void createFile(const std::string& name, const Blob& blob) = 0;

    // getFile(name).get() decoded by this archive's ImageTool (alpha-channel flag false).
    void loadImage(Image& image, const std::string& name) const;

    ImageTool& getImageTool() const;

private:
    std::unique_ptr<ImageTool> imageTool;
};

} // namespace Helper
