/*
 * Exercises RegularFile's read, exists and require against a plain file, links, a fifo, a device,
 * a directory, a size limit and a missing path, checking the exact text of each refusal. Each
 * message is the caller's context, then the quoted path, then the reason.
 */
#include "support/RegularFile.h"

#include "support/FileException.h"
#include "tests/common/ScratchFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using Helper::FileException;
using Helper::RegularFile;

namespace {

// Returns the text of the FileException that read throws, or a marker when the read succeeds;
// other exception types pass through.
std::string messageOf(const std::string& path, std::size_t maxBytes)
{
    try {
        RegularFile::read(path, maxBytes, "Reader::load");
    } catch (const FileException& error) {
        return error.what();
    }
    return "(no error)";
}

} // namespace

TEST(RegularFileTest, ReadsARegularFileWholeAndFollowsLinks)
{
    ScratchFolder folder;
    // The content holds a NUL byte and is exactly three bytes long, so read must keep the whole
    // length, and a limit equal to the size is allowed.
    const std::string path = folder.write("song.txt", std::string("a\0b", 3));
    ASSERT_EQ(::symlink(path.c_str(), (folder / "link").c_str()), 0);
    EXPECT_EQ(RegularFile::read(path, 3, "Reader::load"), std::string("a\0b", 3));
    EXPECT_EQ(RegularFile::read(folder / "link", 3, "Reader::load"), std::string("a\0b", 3));
    EXPECT_TRUE(RegularFile::exists(folder / "link"));
    EXPECT_NO_THROW(RegularFile::require(path, "Reader::load"));
}

TEST(RegularFileTest, RefusesNonRegularFilesWithoutBlockingAndNamesThem)
{
    ScratchFolder folder;
    const std::string fifo = folder / "quillmarsh.mp3";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", (folder / "zero").c_str()), 0);
    const std::string big = folder.write("big", "12345");
    struct Case {
        std::string path;
        std::size_t maxBytes;
        std::string message;
    };
    const Case cases[] = {
        {fifo, 100, "Reader::load; '" + fifo + "' is not a regular file"},
        {folder / "zero", 100, "Reader::load; '" + (folder / "zero") + "' is not a regular file"},
        {folder.path(), 100, "Reader::load; '" + folder.path() + "' is not a regular file"},
        {big, 4, "Reader::load; '" + big + "' is 5 bytes, more than the 4 allowed"},
        {folder / "missing", 100,
         "Reader::load; '" + (folder / "missing") + "' can not be opened: No such file or directory"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(messageOf(c.path, c.maxBytes), c.message);
        // exists is true only for the oversized regular file, because the size limit plays no part
        // in it; the fifo, the device link, the folder and the missing path all count as absent.
        EXPECT_EQ(RegularFile::exists(c.path), c.path == big) << c.path;
    }
    EXPECT_THROW(RegularFile::require(fifo, "Reader::load"), FileException);
    EXPECT_THROW(RegularFile::require(folder / "missing", "Reader::load"), FileException);
}
