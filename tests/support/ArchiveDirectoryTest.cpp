/*
 * Tests ArchiveDirectory, which lists the regular files under a root folder as relative names in
 * byte order and reads, writes and removes them through File entries. The fixture gives each test
 * its own scratch folder and makes it the working directory, so relative roots such as "." resolve
 * there. A test lays files down with write, builds an archive with scanning on or off, and
 * compares what happens with exact exception texts captured by messageOf. The cases cover lookups,
 * choice of root, names that would leave the root, files changed after listing, permission flags
 * checked in this process and again in an unprivileged child, backslash names, oversized files,
 * and decoder errors that carry the picture's name.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/ArchiveDirectory.h"
#include "support/Exception.h"
#include "support/FileException.h"
#include "support/Image32.h"
#include "tests/common/ScratchFolder.h"

using Helper::ArchiveDirectory;
using Helper::Blob;
using Helper::FileException;
namespace fs = std::filesystem;

namespace {

// A fresh directory under /tmp (reachable by an unprivileged user too), made the working
// directory for the test and removed afterwards.
class ArchiveDirectoryTest : public ::testing::Test {
protected:
    // Opens the folder to group and others so the child that drops to an unprivileged user in
    // ReadOnlyFileIsListedNotWritable can still enter and list it. The old working directory is
    // saved so TearDown can return to it.
    void SetUp() override
    {
        chmod(dir.c_str(), 0755);
        previous = fs::current_path();
        fs::current_path(dir);
    }
    // The working directory is restored first because the scratch folder is deleted after
    // TearDown. Owner bits are added back, with any error ignored, so that missing permissions
    // cannot block that removal.
    void TearDown() override
    {
        fs::current_path(previous);
        std::error_code ignored;
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ignored);
    }

    // Parent folders are created first so nested names like "credz/music.png" work. An existing
    // file is overwritten, which tests use to change a file after the archive has listed it.
    void write(const std::string& name, const std::string& bytes)
    {
        fs::create_directories((fs::path(dir) / name).parent_path());
        std::ofstream(fs::path(dir) / name, std::ios::binary) << bytes;
    }
    // Returns the whole file as bytes, or an empty string when it cannot be opened.
    static std::string read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Copies every byte of the blob, getSize of them, into a string, whatever the blob's position,
    // so embedded NUL bytes survive the comparison.
    static std::string text(const Blob& blob)
    {
        return std::string(reinterpret_cast<const char*>(blob.getBytes()), static_cast<size_t>(blob.getSize()));
    }
    // The form getRoot is expected to report for the working directory: the scratch path with one
    // trailing slash.
    std::string root() const { return dir + "/"; }

    ScratchFolder scratch;
    // scratch is declared before dir, so it is constructed first and its path is ready here.
    // Swapping the two declarations would read an unbuilt member.
    std::string dir = scratch.path();
    fs::path previous;
};

// Returns what() of the first exception of type E. Any other exception type passes through and
// fails the test. When nothing is thrown, the fixed text ensures a comparison with an expected
// message fails visibly.
template <typename E, typename F>
std::string messageOf(F&& call)
{
    try {
        call();
    } catch (const E& e) {
        return e.what();
    }
    return "(nothing thrown)";
}

// The listing is expected in byte order, so "credz/music.png" comes before "script.kzml" because
// 'c' < 's'. Lookups are case-sensitive, folders are not entries, and access by index and by name
// yields the same object.
TEST_F(ArchiveDirectoryTest, ListsTreeInByteOrderWithExactLookups)
{
    write("script.kzml", "<script/>");
    write("credz/music.png", "PNGDATA");
    ArchiveDirectory archive(".", true);

    EXPECT_EQ(archive.getRoot(), root());
    ASSERT_EQ(archive.getFileCount(), 2);
    EXPECT_EQ(archive.getFile(0).getName(), "credz/music.png");
    EXPECT_EQ(archive.getFile(1).getName(), "script.kzml");
    EXPECT_EQ(&archive[0], &archive.getFile("credz/music.png"));
    EXPECT_EQ(&archive["script.kzml"], &archive.getFile(1));
    const ArchiveDirectory& constArchive = archive;
    EXPECT_EQ(&constArchive[1], &constArchive["script.kzml"]);

    const Helper::File& file = archive.getFile("credz/music.png");
    EXPECT_EQ(file.getSize(), 7);
    EXPECT_TRUE(file.isReadable());
    EXPECT_EQ(file.getArchive(), &archive);
    const Blob blob = file.get();
    EXPECT_EQ(text(blob), "PNGDATA");
    // A blob fresh from get starts at position 0.
    EXPECT_EQ(blob.getPosition(), 0);

    EXPECT_TRUE(archive.exists("script.kzml"));
    EXPECT_FALSE(archive.exists("Script.kzml"));
    EXPECT_FALSE(archive.exists("credz"));
    EXPECT_EQ(messageOf<FileException>([&] { archive.getFile("Credz/Music.png"); }),
              "ArchiveDirectory::getFile(filename); The file 'Credz/Music.png' does not exist in '" + root() + "'");
}

// The expected message gives the range as 0 to the file count. The first handler catches a
// FileException only to record the wrong type, because the error must be a plain
// Helper::Exception.
TEST_F(ArchiveDirectoryTest, IndexOutOfBoundsThrowsPlainException)
{
    write("a", "1");
    write("b", "2");
    ArchiveDirectory archive(".", true);
    for (int index : {2, -1, 100}) {
        std::string message;
        try {
            archive.getFile(index);
        } catch (const FileException&) {
            message = "FileException";
        } catch (const Helper::Exception& e) {
            message = e.what();
        }
        EXPECT_EQ(message,
                  "ArchiveDirectory::getFile[int]; Index out of bound (" + std::to_string(index) + ", range=0 to 2)");
    }
}

TEST_F(ArchiveDirectoryTest, SkipsHiddenEntriesNonRegularFilesAndLinkedDirectories)
{
    write("visible.txt", "v");
    write(".hidden.txt", "h");
    write(".git/config", "c");
    write("data/.secret", "s");
    write("data/pic.png", "p");
    // A link back to its own folder shows that links to folders are not followed.
    ASSERT_EQ(symlink(".", (dir + "/data/loop").c_str()), 0); // would recurse forever if followed
    ASSERT_EQ(symlink("..", (dir + "/data/up").c_str()), 0);
    ASSERT_EQ(symlink("visible.txt", (dir + "/alias.txt").c_str()), 0);
    ASSERT_EQ(symlink("missing", (dir + "/dangling").c_str()), 0);
    ASSERT_EQ(mkfifo((dir + "/pipe").c_str(), 0644), 0);

    ArchiveDirectory archive(dir, true);
    std::vector<std::string> names;
    for (int i = 0; i < archive.getFileCount(); ++i)
        names.push_back(archive.getFile(i).getName());
    // Names starting with a dot are dropped at any depth, including whole dot folders. Links to
    // folders, the dangling link and the FIFO are dropped too. A link to a regular file is listed
    // under its own name and reads the target's bytes.
    EXPECT_EQ(names, (std::vector<std::string>{"alias.txt", "data/pic.png", "visible.txt"}));
    EXPECT_EQ(text(archive.getFile("alias.txt").get()), "v");
}

// Expected roots: "", ".", ".." and any "./" or ".\\" form all map to the working directory. A
// backslash counts as a separator, an absolute path is kept, and a drive-letter path is only
// normalized.
TEST_F(ArchiveDirectoryTest, ChoosesRootFromPath)
{
    const std::string cwd = root();
    const struct {
        std::string path;
        std::string root;
    } cases[] = {
        {"", cwd},
        {".", cwd},
        {"..", cwd},
        {"./data", cwd},
        {".\\data", cwd},
        {"data", cwd + "data/"},
        {"data\\sub", cwd + "data/sub/"},
        {dir + "/abs", cwd + "abs/"},
        {"D:\\demo", "D:/demo/"},
    };
    for (const auto& c : cases) {
        ArchiveDirectory archive(c.path, false);
        EXPECT_EQ(archive.getRoot(), c.root) << "path '" << c.path << "'";
    }
}

TEST_F(ArchiveDirectoryTest, MissingRootIsCreatedAndEmpty)
{
    // A missing root is expected to be created with all its parent folders.
    ArchiveDirectory archive("new/deeper/root", true);
    EXPECT_TRUE(fs::is_directory(dir + "/new/deeper/root"));
    EXPECT_EQ(archive.getFileCount(), 0);
    EXPECT_EQ(archive.getRoot(), root() + "new/deeper/root/");

    // Scan false lists nothing even where files exist.
    write("x.txt", "x");
    // Built after x.txt exists, so an empty count shows that scanning off does not list files.
    EXPECT_EQ(ArchiveDirectory(".", false).getFileCount(), 0);
}

TEST_F(ArchiveDirectoryTest, CreateRootDirectoryRejectsShortPaths)
{
    // Paths like "", "/" and "ab" are expected to be refused with the same message.
    ArchiveDirectory archive(".", false);
    for (const std::string path : {"", "/", "ab"})
        EXPECT_EQ(messageOf<FileException>([&] { archive.createRootDirectory(path); }),
                  "Helper::ArchiveDirectory::createRootDirectory; Couldn't create directory");
    // The last component without a "/" after it is a file name, not a directory.
    archive.createRootDirectory(dir + "\\one\\two\\three");
    EXPECT_TRUE(fs::is_directory(dir + "/one/two"));
    EXPECT_FALSE(fs::exists(dir + "/one/two/three"));
}

TEST_F(ArchiveDirectoryTest, CreateFileMakesDirectoriesWritesAndLists)
{
    ArchiveDirectory archive(".", true);
    // The length argument keeps the bytes after the embedded NUL, so all 7 bytes reach the file.
    Blob blob("abc\0def", 7);
    blob.setPosition(5); // the position does not limit what is written
    archive.createFile("a/b/c.txt", blob);
    EXPECT_TRUE(fs::is_directory(dir + "/a/b"));
    EXPECT_EQ(read(dir + "/a/b/c.txt"), std::string("abc\0def", 7));
    ASSERT_TRUE(archive.exists("a/b/c.txt"));
    const Helper::File& file = archive.getFile("a/b/c.txt");
    EXPECT_EQ(file.getSize(), 7);
    EXPECT_TRUE(file.isWritable());

    // Overwriting keeps the entry (and references to it) and updates its size.
    archive.createFile("a/b/c.txt", Blob("xy", 2));
    // The same address before and after the overwrite shows the entry was updated in place, not
    // replaced.
    EXPECT_EQ(&archive.getFile("a/b/c.txt"), &file);
    EXPECT_EQ(file.getSize(), 2);
    EXPECT_EQ(text(file.get()), "xy");
    EXPECT_EQ(archive.getFileCount(), 1);

    // An empty blob still creates a listed file that reads back 0 bytes.
    archive.createFile("empty.bin", Blob());
    EXPECT_EQ(archive.getFile("empty.bin").get().getSize(), 0);
}

// Each name that resolves outside the root, whether through a ".." component, an absolute path, a
// leading backslash, the empty name or a NUL byte, must make createFile fail. remove must treat it
// as never listed.
TEST_F(ArchiveDirectoryTest, CreateFileAndRemoveStayInsideRoot)
{
    write("inside/keep.txt", "keep");
    ArchiveDirectory archive("inside", true);
    const std::string base = root() + "inside/";
    const std::string escaping[] = {"../evil.txt",           "a/../../evil.txt", "..\\evil.txt", "a\\..\\..\\evil.txt",
                                    "/tmp/evil.txt",         "\\evil.txt",       "..",           "",
                                    std::string("..\0/x", 5)};
    for (const std::string& name : escaping) {
        // Messages are C strings: a name with a NUL byte shows up to it.
        const std::string path = ArchiveDirectory::normalizePath(base + name, false).c_str();
        const std::string shown = name.c_str();
        EXPECT_EQ(messageOf<FileException>([&] { archive.createFile(name, Blob("x", 1)); }),
                  "ArchiveDirectory::createFile; Could not create '" + path + "'")
            << name;
        EXPECT_EQ(messageOf<FileException>([&] { archive.remove(name); }),
                  "ArchiveDirectory::remove(filename); The file '" + shown + "' does not exist in '" + base + "'")
            << name;
    }
    EXPECT_FALSE(fs::exists(dir + "/evil.txt"));
    // A /tmp/evil.txt left by something else is tolerated. Only one containing the "x" written
    // here fails the test.
    EXPECT_FALSE(fs::exists("/tmp/evil.txt") && read("/tmp/evil.txt") == "x");
    // Only inside/keep.txt is listed, so no refused name gained an entry.
    EXPECT_EQ(archive.getFileCount(), 1);

    // Dots that are not a ".." component are ordinary names.
    archive.createFile("a..b/..c", Blob("ok", 2));
    EXPECT_EQ(read(base + "a..b/..c"), "ok");
}

// Removing through the File entry deletes both the file and its entry. A second remove by name
// then fails as unlisted.
TEST_F(ArchiveDirectoryTest, RemoveDeletesFileAndEntry)
{
    write("gone.txt", "g");
    write("stays.txt", "s");
    ArchiveDirectory archive(".", true);
    archive.getFile("gone.txt").remove();
    EXPECT_FALSE(fs::exists(dir + "/gone.txt"));
    EXPECT_FALSE(archive.exists("gone.txt"));
    EXPECT_EQ(archive.getFileCount(), 1);

    EXPECT_EQ(messageOf<FileException>([&] { archive.remove("gone.txt"); }),
              "ArchiveDirectory::remove(filename); The file 'gone.txt' does not exist in '" + root() + "'");

    // Deleted behind the archive's back: the delete itself fails.
    fs::remove(dir + "/stays.txt");
    // The entry still exists but the file does not, so the delete itself fails. The expected text
    // ends in "(already open)", and the entry is kept.
    EXPECT_EQ(messageOf<FileException>([&] { archive.remove("stays.txt"); }),
              "Helper::ArchiveDirectory::remove; Couldn't delete '" + root() + "stays.txt' (already open)");
    EXPECT_TRUE(archive.exists("stays.txt"));
}

// get reads exactly the size recorded at listing time. A file grown to 9 bytes still yields its
// first 4. One shrunk to 3 of 8 bytes throws, and a vanished one reports an open failure with its
// listed size.
TEST_F(ArchiveDirectoryTest, GetDataReadsListedSizeAndRejectsShrunkOrMissingFiles)
{
    write("grows.txt", "1234");
    write("shrinks.txt", "12345678");
    write("vanishes.txt", "abc");
    ArchiveDirectory archive(".", true);

    write("grows.txt", "123456789");
    EXPECT_EQ(text(archive.getFile("grows.txt").get()), "1234");

    write("shrinks.txt", "123");
    EXPECT_EQ(messageOf<FileException>([&] { archive.getFile("shrinks.txt").get(); }),
              "ArchiveDirectory::getData; Could not read 'shrinks.txt' (3 of 8 bytes)");

    fs::remove(dir + "/vanishes.txt");
    EXPECT_EQ(messageOf<FileException>([&] { archive.getFile("vanishes.txt").get(); }),
              "ArchiveDirectory::getData; Could not open 'vanishes.txt' (3 bytes)");
}

TEST_F(ArchiveDirectoryTest, CreateFileReportsFailedWrites)
{
    // On Linux, /dev/full opens for writing but every write fails. This checks that createFile
    // looks at the write result, not only at the open, and adds no entry on failure.
    ASSERT_TRUE(fs::exists("/dev/full"));
    ArchiveDirectory device("/dev", false);
    EXPECT_EQ(messageOf<FileException>([&] { device.createFile("full", Blob("data", 4)); }),
              "ArchiveDirectory::createFile; Could not create '/dev/full'");
    EXPECT_FALSE(device.exists("full"));

    // A directory in the way can not be opened for writing.
    ArchiveDirectory archive(".", false);
    fs::create_directories(dir + "/taken");
    EXPECT_EQ(messageOf<FileException>([&] { archive.createFile("taken", Blob("x", 1)); }),
              "ArchiveDirectory::createFile; Could not create '" + root() + "taken'");
}

// Read-only comes from the file's permission bits: no write bit for anyone. Root may write
// anything, so the check runs in this process (as root under CI) and, for root, once more as an
// unprivileged user in a child process.
TEST_F(ArchiveDirectoryTest, ReadOnlyFileIsListedNotWritable)
{
    struct Case {
        const char* name;
        mode_t mode;
        bool writable;
    };
    // A file counts as writable when any of its three write bits is set, as 0464, 0446 and 0200
    // show. A file with no write bit, like 0444, 0400 or 0555, does not. isReadable is expected
    // true for every listed file, even write-only.txt.
    const Case cases[] = {
        {"locked.txt", 0444, false}, {"owner-only.txt", 0400, false}, {"exec.txt", 0555, false},
        {"open.txt", 0666, true},    {"owner.txt", 0644, true},       {"group.txt", 0464, true},
        {"other.txt", 0446, true},   {"write-only.txt", 0200, true},
    };
    for (const Case& c : cases) {
        write(c.name, "x");
        chmod((dir + "/" + c.name).c_str(), c.mode);
    }
    // Builds a fresh archive so the flags come from the disk as it is now. Failures go to stderr
    // and a bool instead of EXPECT macros because the same lambda runs inside the death-test
    // child, where only its exit code is seen.
    auto check = [&] {
        ArchiveDirectory archive(dir, true);
        bool good = true;
        for (const Case& c : cases) {
            const Helper::File& file = archive.getFile(c.name);
            if (file.isWritable() != c.writable || !file.isReadable()) {
                std::fprintf(stderr, "%s: wrong access flags\n", c.name);
                good = false;
            }
        }
        // Removing the read-only file must be refused, leaving both the entry and the file on
        // disk.
        const std::string message = messageOf<Helper::Exception>([&] { archive.getFile("locked.txt").remove(); });
        if (message != "ArchiveDirectory::FileDirectory; Cant remove 'locked.txt' due to no write access!") {
            std::fprintf(stderr, "message: %s\n", message.c_str());
            good = false;
        }
        return good && archive.exists("locked.txt") && fs::exists(dir + "/locked.txt");
    };
    EXPECT_TRUE(check()) << "as user " << geteuid();
    // Only root can switch to another user, so other users stop after the in-process check.
    if (geteuid() != 0)
        return;
    // The block runs in a child. Exit code 3 means dropping to the unprivileged ids failed, kept
    // apart from 1, which means the check itself failed.
    EXPECT_EXIT(
        {
            if (setgid(65534) != 0 || setuid(65534) != 0)
                _exit(3);
            _exit(check() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// On Linux a backslash is an ordinary character of a file name, but get, remove and createFile
// read it as a separator: a listed "a\b.txt" would open, or delete, "a/b.txt".
TEST_F(ArchiveDirectoryTest, NamesWithABackslashAreNotListed)
{
    write("a/b.txt", "slash");
    write("a\\b.txt", "backslash");
    write("c\\d/e.txt", "inside");
    write("plain.txt", "plain");
    ArchiveDirectory archive(dir, true);
    // "c\\d/e.txt" is dropped too, so a backslash in a folder name excludes everything beneath it.
    EXPECT_EQ(archive.getFileCount(), 2);
    EXPECT_TRUE(archive.exists("a/b.txt"));
    EXPECT_TRUE(archive.exists("plain.txt"));
    for (int i = 0; i < archive.getFileCount(); ++i) {
        // Every key names the file get opens.
        const Helper::File& file = archive.getFile(i);
        // Comparing get with the file read from root plus key shows that each listed key opens the
        // file it names.
        EXPECT_EQ(text(file.get()), read(root() + file.getName())) << file.getName();
    }
    archive.getFile("a/b.txt").remove();
    EXPECT_FALSE(fs::exists(root() + "a/b.txt"));
    // Removing "a/b.txt" must leave the file literally named "a\b.txt" untouched.
    EXPECT_EQ(read(root() + "a\\b.txt"), "backslash");
}

// Sizes are 32-bit in the listing: a file of 2 GB or more is listed but refuses to be read,
// naming its real size, instead of reading a wrapped size. Sparse files take no disk space.
TEST_F(ArchiveDirectoryTest, FilesOf2GBOrMoreRefuseToBeRead)
{
    // 2^31 is one past INT32_MAX. In 32 bits, 2^32+5 would wrap to 5 and 2^33-1 to -1. Each must
    // be listed with size -1 and refuse to be read, naming its real size.
    const off_t sizes[] = {off_t{1} << 31, (off_t{1} << 32) + 5, (off_t{1} << 33) - 1};
    for (off_t size : sizes) {
        SCOPED_TRACE(size);
        // Resets big.bin to empty so truncate grows it, sparse, to exactly the wanted size.
        write("big.bin", "");
        ASSERT_EQ(truncate((dir + "/big.bin").c_str(), size), 0);
        ArchiveDirectory archive(dir, true);
        ASSERT_TRUE(archive.exists("big.bin"));
        EXPECT_EQ(archive.getFile("big.bin").getSize(), -1);
        EXPECT_EQ(messageOf<FileException>([&] { archive.getFile("big.bin").get(); }),
                  "ArchiveDirectory::getData; 'big.bin' is too large to read (" + std::to_string(size) +
                      " bytes, at most 2147483647)");
    }
    // Just below the limit the size is kept as it is.
    ASSERT_EQ(truncate((dir + "/big.bin").c_str(), INT32_MAX), 0);
    ArchiveDirectory archive(dir, true);
    // 2147483647 bytes is still representable, so that size is kept.
    EXPECT_EQ(archive.getFile("big.bin").getSize(), INT32_MAX);
}

TEST_F(ArchiveDirectoryTest, UnreadableFileRefusesGet)
{
    // Listed files are readable; get() on one that is not goes no further than the flag.
    class Unreadable : public Helper::FileDirectory {
    public:
        explicit Unreadable(ArchiveDirectory* a) : FileDirectory(1, false, true, "x.txt", a) {}
    };
    ArchiveDirectory archive(".", false);
    // x.txt does not exist in the folder. The expected access message, rather than an open
    // failure, shows that the flag is checked before any file is opened.
    EXPECT_EQ(messageOf<Helper::Exception>([&] { Unreadable(&archive).get(); }),
              "ArchiveDirectory::FileDirectory; Cant read 'x.txt' due to no read access");
}

TEST_F(ArchiveDirectoryTest, NormalizePath)
{
    const struct {
        std::string in;
        bool slash;
        std::string out;
    } cases[] = {
        {"", true, ""},         {"", false, ""},     {"a\\b", false, "a/b"},   {"a\\b", true, "a/b/"},
        {"a/b/", true, "a/b/"}, {"a\\", true, "a/"}, {"C:\\x", false, "C:/x"},
    };
    // Backslashes become slashes. With the flag set, one trailing slash is added unless the path
    // already ends in one, and an empty path stays empty either way.
    for (const auto& c : cases)
        EXPECT_EQ(ArchiveDirectory::normalizePath(c.in, c.slash), c.out) << c.in;
}

// A real JPEG with 47 bytes that are no marker before its end-of-image marker.
static std::string junkBeforeEnd()
{
    std::ifstream in(std::string(QUILL_FIXTURES_DIR) + "/jpeg/testorig.jpg", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Confirms the fixture ends in the JPEG end-of-image marker, so the junk is inserted just in
    // front of it.
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\xFF\xD9");
    return bytes.insert(bytes.size() - 2, std::string(47, 'j'));
}

// Each expected message is the decoder's own text followed by " (picture 'name')".
TEST_F(ArchiveDirectoryTest, DecoderErrorsNameThePicture)
{
    // The decoders see bytes only; their messages stay as they are and gain the picture's name.
    const unsigned char shortTga[20] = {0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 64, 0, 64, 0, 8, 0, 0x40, 0x80};
    struct Case {
        std::string name, bytes, message;
    };
    const Case cases[] = {
        {"pics/short.tga", std::string(reinterpret_cast<const char*>(shortTga), sizeof shortTga),
         "ImageCoder_TGA::decode; Truncated file: 64x64 at 8 bits needs 4114 bytes, has 20 (picture 'pics/short.tga')"},
        {"pics/text.png", "not a picture", "ImageCoder_PNG::decode; Not a PNG file (picture 'pics/text.png')"},
        {"pics/empty.jpg", "", "ImageCoder_JPG::JPEGLIB-INTERNAL; Empty input file (picture 'pics/empty.jpg')"},
        // A whole picture with 47 junk bytes before its end marker: libjpeg warns of those past
        // what its last scan read, and the warning is named.
        {"pics/junk.jpg", junkBeforeEnd(),
         "ImageCoder_JPG::JPEGLIB-INTERNAL; Corrupt JPEG data: 41 extraneous bytes before marker 0xd9 (picture "
         "'pics/junk.jpg')"},
    };
    for (const Case& c : cases)
        write(c.name, c.bytes);
    // The archive is built after every picture is written, so all of them are listed.
    ArchiveDirectory archive(".", true);
    Helper::Image32 image;
    for (const Case& c : cases)
        EXPECT_EQ(messageOf<Helper::Exception>([&] { archive.loadImage(image, c.name); }), c.message);
}

TEST_F(ArchiveDirectoryTest, LoadImageDecodesWithAlphaFlagOff)
{
    // 2 x 1 uncompressed greyscale TGA: decoded as grey with full alpha, not into alpha.
    const unsigned char tga[20] = {0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 8, 0, 0x40, 0x80};
    write("pics/grey.tga", std::string(reinterpret_cast<const char*>(tga), sizeof tga));
    write("pics/picture.bmp", "BM");
    ArchiveDirectory archive(".", true);

    Helper::Image32 image;
    archive.loadImage(image, "pics/grey.tga");
    ASSERT_EQ(image.getWidth(), 2);
    ASSERT_EQ(image.getHeight(), 1);
    // The first grey byte, 0x40, is expected to come out as 0xFF404040: the same value in three
    // channels with the top byte full.
    EXPECT_EQ(image.getPixels()[0], 0xFF404040u);
    EXPECT_EQ(image.getPixels()[1], 0xFF808080u);

    // "BM" under a .bmp name finds no decoder, and the message names the file.
    EXPECT_EQ(messageOf<Helper::Exception>([&] { archive.loadImage(image, "pics/picture.bmp"); }),
              "ImageTool::decode(Blob); Could not find a decoder for 'pics/picture.bmp'");
    // A missing picture fails at lookup with a FileException, before any decoder is tried.
    EXPECT_EQ(messageOf<FileException>([&] { archive.loadImage(image, "pics/none.tga"); }),
              "ArchiveDirectory::getFile(filename); The file 'pics/none.tga' does not exist in '" + root() + "'");
}

} // namespace
