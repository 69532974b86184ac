#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/Archive.h"

namespace Helper {

// An author's show folder over the installed show: the folder's own files, and for a few named
// files the folder lacks (the loading picture, the font, the launcher's pictures) the installed
// show's. Listing and writing see the folder alone.
//
//     ArchiveFallback data(ShowData::open("."), ShowData::open("/usr/share/quillmarsh"), {"system/font.tga"});
class ArchiveFallback : public Archive {
public:
    ArchiveFallback(std::unique_ptr<Archive> own, std::unique_ptr<Archive> fallback, std::vector<std::string> names);
    ~ArchiveFallback() override;

    bool exists(const std::string& name) const override;
    int getFileCount() const override;
    File& getFile(int index) override;
    File& getFile(const std::string& name) override;
    const File& getFile(int index) const override;
    const File& getFile(const std::string& name) const override;
    void createFile(const std::string& name, const Blob& blob) override;

    const Archive& getOwn() const { return *own; }
    // Whether name is read from the fallback (listed there, absent here, and one of the names).
    bool fallsBack(const std::string& name) const;

private:
    std::unique_ptr<Archive> own;
    std::unique_ptr<Archive> fallback;
    std::vector<std::string> names;
};

} // namespace Helper
