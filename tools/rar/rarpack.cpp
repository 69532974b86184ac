// rarpack: packs files into a RAR archive with stored entries (see usage()).
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/ArchiveDirectory.h"
#include "support/Exception.h"
#include "tools/rar/RarWriter.h"

namespace {

// Printed, with exit status 2, when OUT.rar is missing or looks like an option, or when -C has no
// DIR after it.
void usage()
{
    std::fputs("usage: rarpack OUT.rar [-C DIR] [NAME...]\n"
               "Packs files into the RAR archive OUT.rar (RAR 1.5-4.x format, entries stored).\n"
               "  -C DIR  names are taken relative to DIR (default: the working directory)\n"
               "  NAME    a file, or a directory whose whole tree is packed; without NAME the\n"
               "          whole tree of DIR is packed\n"
               "Entries are named by their path below DIR with \"/\" separators (stored as \"\\\"),\n"
               "in byte order of the names. Names beginning with \".\" are hidden and skipped, as\n"
               "are symbolic links to directories and OUT.rar itself; directories get no entries\n"
               "of their own. Entry times are the files' modification times, or SOURCE_DATE_EPOCH\n"
               "when that is set.\n",
               stderr);
}

// "./a//b/" -> "a/b"
std::string cleanName(const std::string& name)
{
    std::string result;
    size_t start = 0;
    const std::string n = Helper::ArchiveDirectory::normalizePath(name, false);
    // Looping while start <= n.size() also visits the part after a trailing slash. For n =
    // "./a//b/" the parts are ".", "a", "", "b" and "", and only "a" and "b" are kept.
    while (start <= n.size()) {
        size_t end = n.find('/', start);
        if (end == std::string::npos)
            end = n.size();
        const std::string part = n.substr(start, end - start);
        if (!part.empty() && part != ".")
            result += (result.empty() ? "" : "/") + part;
        start = end + 1;
    }
    return result;
}

// The entries named on the command line (a folder stands for everything under it), or every entry
// when none is named; false, after saying which, when a name matches nothing.
bool selectEntries(Helper::ArchiveDirectory& tree, const std::vector<std::string>& names,
                   std::vector<std::string>& selected)
{
    // With no names given, every file in the tree is taken in the tree's own order; pack sorts the
    // list later.
    if (names.empty()) {
        for (int i = 0; i < tree.getFileCount(); ++i)
            selected.push_back(tree.getFile(i).getName());
        return true;
    }
    for (const std::string& arg : names) {
        const std::string name = cleanName(arg);
        bool found = false;
        for (int i = 0; i < tree.getFileCount(); ++i) {
            const std::string& key = tree.getFile(i).getName();
            // An empty cleaned name, such as "." or "./", takes everything. Otherwise the key must
            // equal the name or begin with the name and a slash, so "a" matches "a/x" but not
            // "ab". A file named twice is pushed twice.
            if (name.empty() || key == name || key.compare(0, name.size() + 1, name + "/") == 0) {
                selected.push_back(key);
                found = true;
            }
        }
        // The first name that matches nothing ends the selection before the archive is created.
        if (!found) {
            std::fprintf(stderr, "rarpack: '%s' not found in '%s'\n", arg.c_str(), tree.getRoot().c_str());
            return false;
        }
    }
    return true;
}

int pack(const std::string& out, const std::string& dir, const std::vector<std::string>& names)
{
    struct stat st;
    // Checked before realpath, so a missing or non-directory DIR gives exit status 1 with a
    // message rather than an exception.
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        std::fprintf(stderr, "rarpack: '%s' is not a directory\n", dir.c_str());
        return 1;
    }
    // The archive takes any path that begins with "." for the working directory: resolve first.
    char* real = realpath(dir.c_str(), nullptr);
    if (!real)
        throw Helper::Exception("rarpack; Could not resolve '%s'", dir.c_str());
    const std::string absolute = real;
    std::free(real);
    Helper::ArchiveDirectory tree(absolute, true);

    std::vector<std::string> selected;
    if (!selectEntries(tree, names, selected))
        return 1;

    const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
    // The writer is created before the loop, so OUT.rar exists and its device and inode can be
    // compared with each entry to keep the archive out of itself.
    RarWriter writer(out);
    struct stat outStat;
    const bool haveOut = stat(out.c_str(), &outStat) == 0;
    // Each entry once, in name order, however often it was named.
    std::sort(selected.begin(), selected.end());
    // unique drops only adjacent copies, hence the sort first; together they remove the duplicates
    // selectEntries can push.
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    for (const std::string& name : selected) {
        const std::string path = tree.getRoot() + name;
        struct stat fileStat;
        if (stat(path.c_str(), &fileStat) != 0)
            throw Helper::Exception("rarpack; Could not read '%s'", path.c_str());
        if (haveOut && fileStat.st_dev == outStat.st_dev && fileStat.st_ino == outStat.st_ino)
            continue;
        const std::time_t time = epoch ? static_cast<std::time_t>(std::strtoll(epoch, nullptr, 10)) : fileStat.st_mtime;
        writer.addFile(name, tree.getFile(name).get(), RarWriter::toDosTime(time));
    }
    writer.finish();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // OUT.rar must come first, so an argument beginning with '-' in that place is refused rather
    // than taken as the output.
    if (argc < 2 || argv[1][0] == '-') {
        usage();
        return 2;
    }
    const std::string out = argv[1];
    std::string dir = ".";
    std::vector<std::string> names;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "-C") == 0) {
            if (++i == argc) {
                usage();
                return 2;
            }
            // A later -C replaces an earlier one, so all names are taken relative to the last DIR.
            dir = argv[i];
        } else {
            names.emplace_back(argv[i]);
        }
    }
    try {
        return pack(out, dir, names);
    } catch (const Helper::Exception& e) {
        std::fprintf(stderr, "rarpack: %s\n", e.what());
        std::remove(out.c_str());
        return 1;
    }
}
