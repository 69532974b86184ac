#pragma once

#include <map>
#include <string>

#include "support/Archive.h"
#include "support/FileDirectory.h"

namespace Helper {

// Archive over a directory tree. Names that begin with "." are hidden and not listed (nor is
// anything below a hidden directory); symbolic links to directories are not followed.
class ArchiveDirectory : public Archive {
public:
    // Root: cwd for an empty path or one that begins with "."; an absolute path (or one whose
    // second character is ':') as given; otherwise cwd + path. A missing root is created and the
    // archive starts empty; otherwise the tree is listed when scan is true.
    ArchiveDirectory(const std::string& path, bool scan);
    ~ArchiveDirectory() override;

    bool exists(const std::string& name) const override;
    int getFileCount() const override;
    File& getFile(int index) override;
    File& getFile(const std::string& name) override;
    const File& getFile(int index) const override;
    const File& getFile(const std::string& name) const override;

    // Writes root + name (creating the directories on the way) and lists it. A name that is
    // absolute or has a ".." component is refused.
    void createFile(const std::string& name, const Blob& blob) override;

    // Lists root + relative and everything below it.
    void initialize(const std::string& relative);
    // Creates every directory of path up to its last "/".
    static void createRootDirectory(const std::string& path);
    // Reads size bytes of root + name.
    Blob getData(const std::string& name, int32_t size) const;
    // Deletes root + name and its listing entry.
    void remove(const std::string& name);

    // Absolute directory path with "/" separators, always ending in "/".
    const std::string& getRoot() const { return root; }

    // Backslashes become "/"; with trailingSlash a "/" is appended unless present. "" stays "".
    static std::string normalizePath(const std::string& path, bool trailingSlash);

private:
    const FileDirectory& findFile(int index) const;
    const FileDirectory& findFile(const std::string& name) const;

    std::string root;
    std::map<std::string, FileDirectory> files;
};

} // namespace Helper
