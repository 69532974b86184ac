#include "support/ArchiveFallback.h"

#include <algorithm>
#include <utility>

namespace Helper {

ArchiveFallback::ArchiveFallback(std::unique_ptr<Archive> ownArchive, std::unique_ptr<Archive> fallbackArchive,
                                 std::vector<std::string> fallbackNames)
    : own(std::move(ownArchive)), fallback(std::move(fallbackArchive)), names(std::move(fallbackNames))
{}

ArchiveFallback::~ArchiveFallback() = default;

bool ArchiveFallback::fallsBack(const std::string& name) const
{
    return !own->exists(name) && std::find(names.begin(), names.end(), name) != names.end() && fallback->exists(name);
}

bool ArchiveFallback::exists(const std::string& name) const { return own->exists(name) || fallsBack(name); }

int ArchiveFallback::getFileCount() const { return own->getFileCount(); }

File& ArchiveFallback::getFile(int index) { return own->getFile(index); }

const File& ArchiveFallback::getFile(int index) const { return own->getFile(index); }

// A name the folder lacks and the fallback can not give is asked of the folder, so the error
// names the author's folder, where the file belongs.
File& ArchiveFallback::getFile(const std::string& name)
{
    return fallsBack(name) ? fallback->getFile(name) : own->getFile(name);
}

const File& ArchiveFallback::getFile(const std::string& name) const
{
    return fallsBack(name) ? std::as_const(*fallback).getFile(name) : std::as_const(*own).getFile(name);
}

void ArchiveFallback::createFile(const std::string& name, const Blob& blob) { own->createFile(name, blob); }

} // namespace Helper
