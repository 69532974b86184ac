#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/ArchiveRAR.h"
#include "support/Exception.h"
#include "tests/common/ScratchFolder.h"
#include "tools/rar/RarWriter.h"

using Helper::ArchiveRAR;
using Helper::Blob;
namespace fs = std::filesystem;

namespace {

// QUILL_BINARY_DIR has to be a string literal for this concatenation to compile.
const std::string RARPACK = QUILL_BINARY_DIR "/tools/rar/rarpack";

struct Output {
    int status;
    std::string out;
};

// Runs a shell command line built from our own temporary paths; returns exit status and stdout.
Output run(const std::string& command)
{
    // status stays -1 when popen fails or the command does not exit normally; otherwise it is the
    // exit code. All output is read before pclose waits for the command.
    Output result{-1, ""};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return result;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.out.append(buffer, n);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Single quotes stop the shell from splitting or expanding the scratch paths.
std::string quote(const std::string& s) { return "'" + s + "'"; }

std::string read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string text(const Blob& blob)
{
    return std::string(reinterpret_cast<const char*>(blob.getBytes()), static_cast<size_t>(blob.getSize()));
}

// Yields the thrown Helper::Exception's message, or a marker text when nothing is thrown, so
// messages compare as strings.
template <typename F>
std::string messageOf(F&& call)
{
    try {
        call();
    } catch (const Helper::Exception& e) {
        return e.what();
    }
    return "(nothing thrown)";
}

// Bytes of every value, so that stored data is checked bit for bit.
std::string binary(size_t size, unsigned seed)
{
    // Each byte is bits 16 to 23 of a linear congruential state. The same seed rebuilds the same
    // bytes, so expected data can be made again.
    std::string s(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        seed = seed * 1103515245u + 12345u;
        s[i] = static_cast<char>(seed >> 16);
    }
    return s;
}

class RarWriterTest : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return scratch / name; }

    ScratchFolder scratch;
    std::string dir = scratch.path();
};

// DOS layout: years since 1980 from bit 25, then month at 21, day at 16, hours at 11, minutes at
// 5, and halved seconds in the low five bits.
const uint32_t TIME = (31u << 25 | 6u << 21 | 26u << 16) | (12u << 11 | 34u << 5 | 28u); // 2011-06-26 12:34:56

struct Content {
    std::string name;
    std::string bytes;
};

// The data archive's own layout: pictures below directories, names with either separator.
std::vector<Content> sampleContent()
{
    // Includes a nested path, an empty file, 70000 bytes of data and a name with UTF-8 bytes.
    return {
        {"credz/music.png", binary(3000, 1)},
        {"script.kzml", "<script>\n</script>\n"},
        {"empty.txt", ""},
        {"a/b/c.bin", binary(70000, 2)},
        {"gr\xC3\xBCn.txt", "umlaut"},
    };
}

void writeSample(const std::string& archive)
{
    // The first file is added by pointer and size under a backslash name, the others as Blobs.
    // Each sampleContent call rebuilds the same list.
    RarWriter writer(archive);
    writer.addDirectory("credz", TIME);
    writer.addFile("credz\\music.png", sampleContent()[0].bytes.data(), 3000, TIME);
    for (size_t i = 1; i < sampleContent().size(); ++i) {
        const Content c = sampleContent()[i];
        writer.addFile(c.name, Blob(c.bytes.data(), static_cast<int32_t>(c.bytes.size())), TIME);
    }
    writer.finish();
}

TEST_F(RarWriterTest, ArchiveReadsBackThroughArchiveRAR)
{
    const std::string archivePath = path("data.rar");
    writeSample(archivePath);
    ArchiveRAR archive(archivePath, "");

    // The directory entry is left out; names come back with "/" in byte order.
    std::vector<std::string> names;
    for (int i = 0; i < archive.getFileCount(); ++i)
        names.push_back(archive.getFile(i).getName());
    EXPECT_EQ(names, (std::vector<std::string>{"a/b/c.bin", "credz/music.png", "empty.txt", "gr\xC3\xBCn.txt",
                                               "script.kzml"}));
    EXPECT_FALSE(archive.exists("credz"));
    for (const Content& c : sampleContent()) {
        ASSERT_TRUE(archive.exists(c.name)) << c.name;
        EXPECT_EQ(archive.getFile(c.name).getSize(), static_cast<int32_t>(c.bytes.size()));
        EXPECT_EQ(text(archive.getFile(c.name).get()), c.bytes) << c.name;
    }
    // Lookup is case-sensitive.
    EXPECT_EQ(messageOf([&] { archive.getFile("Credz/Music.png"); }),
              "ArchiveRAR::getFile; 'Credz/Music.png' does not exist in '" + archivePath + "'");
    Blob blob;
    // extract also accepts the backslash form of the name.
    EXPECT_TRUE(ArchiveRAR::extract(blob, "credz\\music.png", archivePath, ""));
    EXPECT_EQ(text(blob), sampleContent()[0].bytes);
}

TEST_F(RarWriterTest, OneFileArchiveAndTheCredzLayout)
{
    const std::string archivePath = path("one.rar");
    RarWriter writer(archivePath);
    // A directory added after the file it holds still does not show up as an entry.
    writer.addFile("credz\\music.png", "PNG", 3, TIME);
    writer.addDirectory("credz", TIME);
    writer.finish();

    ArchiveRAR archive(archivePath, "");
    EXPECT_EQ(archive.getFileCount(), 1);
    EXPECT_TRUE(archive.exists("credz/music.png"));
    EXPECT_EQ(messageOf([&] { archive.getFile(1); }), "ArchiveRAR::getFile(index); Index out of bound (1, 0-1)");
    EXPECT_EQ(text(archive[0].get()), "PNG");
}

TEST_F(RarWriterTest, ArchiveWithoutEntriesIsNotFound)
{
    const std::string archivePath = path("empty.rar");
    // An archive finished with no entries cannot be opened.
    RarWriter(archivePath).finish();
    EXPECT_EQ(messageOf([&] { ArchiveRAR archive(archivePath, ""); }),
              "ArchiveRAR::ArchiveRAR; '" + archivePath + "' was not found");
}

TEST_F(RarWriterTest, DuplicateNameListsAndExtractsTheLastOccurrence)
{
    const std::string archivePath = path("dup.rar");
    RarWriter writer(archivePath);
    // Both entries are written, but the reader lists the name once and returns the later entry's
    // size and data.
    writer.addFile("dup.txt", "first", 5, TIME);
    writer.addFile("dup.txt", "second!", 7, TIME);
    writer.finish();
    ArchiveRAR archive(archivePath, "");
    ASSERT_EQ(archive.getFileCount(), 1);
    EXPECT_EQ(archive.getFile("dup.txt").getSize(), 7);
    EXPECT_EQ(text(archive.getFile("dup.txt").get()), "second!");
}

TEST_F(RarWriterTest, ArchiveChangedOnDiskIsDetected)
{
    const std::string archivePath = path("changing.rar");
    {
        RarWriter writer(archivePath);
        writer.addFile("pic.png", "12345", 5, TIME);
        writer.addFile("gone.png", "x", 1, TIME);
        writer.finish();
    }
    // The archive is opened, then the file is rewritten under it: pic.png now has 6 bytes instead
    // of 5, and gone.png is gone.
    ArchiveRAR archive(archivePath, "");
    {
        RarWriter writer(archivePath);
        writer.addFile("pic.png", "123456", 6, TIME);
        writer.finish();
    }
    EXPECT_EQ(messageOf([&] { archive.getFile("pic.png").get(); }),
              "ArchiveRAR::FileRAR::get; Cant read 'pic.png' from '" + archivePath + "' due to changed filesize");
    EXPECT_EQ(messageOf([&] { archive.getFile("gone.png").get(); }),
              "ArchiveRAR::FileRAR::get; Cant read 'gone.png' from '" + archivePath + "'");

    // Corrupted data fails its checksum.
    std::string bytes = read(archivePath);
    // The test relies on the stored contents appearing verbatim in the file. Changing one byte
    // leaves the sizes intact, so reading fails on the data itself.
    const size_t at = bytes.find("123456");
    ASSERT_NE(at, std::string::npos);
    bytes[at] = 'X';
    std::ofstream(archivePath, std::ios::binary) << bytes;
    ArchiveRAR corrupt(archivePath, "");
    EXPECT_EQ(messageOf([&] { corrupt.getFile("pic.png").get(); }),
              "ArchiveRAR::FileRAR::get; Cant read 'pic.png' from '" + archivePath + "'");
}

TEST_F(RarWriterTest, PackedArchiveKeepsStderrQuiet)
{
    const std::string archivePath = path("quiet.rar");
    {
        RarWriter writer(archivePath);
        writer.addFile("system/font.tga", binary(500, 3).data(), 500, TIME);
        writer.addFile("script.kzml", "<script/>", 9, TIME);
        writer.finish();
    }
    ::testing::internal::CaptureStderr();
    {
        // The archive is opened and destroyed inside the captured span, so anything the reader
        // writes to stderr while reading or closing would show.
        ArchiveRAR archive(archivePath, "");
        archive.getFile("system/font.tga").get();
        archive.getFile("script.kzml").get();
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(RarWriterTest, OtherReadersAgree)
{
    const std::string archivePath = path("data.rar");
    writeSample(archivePath);

    // bsdtar checks the header CRCs while listing.
    const Output list = run("bsdtar -tf " + quote(archivePath) + " 2>&1");
    EXPECT_EQ(list.status, 0) << list.out;
    // bsdtar lists one name per line, hence the trailing newline in the search.
    for (const Content& c : sampleContent())
        EXPECT_NE(list.out.find(c.name + "\n"), std::string::npos) << c.name << " in\n" << list.out;
    for (const Content& c : sampleContent()) {
        const Output extract = run("bsdtar -xOf " + quote(archivePath) + " " + quote(c.name));
        EXPECT_EQ(extract.status, 0) << c.name;
        EXPECT_EQ(extract.out, c.bytes) << c.name;
    }

    // lsar -t checks every entry's data CRC.
    const Output test = run("lsar -t " + quote(archivePath) + " 2>&1");
    EXPECT_EQ(test.status, 0) << test.out;
    // Six entries: the five files and the credz directory.
    EXPECT_NE(test.out.find("6 passed, 0 failed."), std::string::npos) << test.out;

    // -D keeps unar from adding a wrapping directory, so entries land directly under unar/, with
    // credz created as a directory.
    const Output unar = run("unar -q -D -o " + quote(path("unar")) + " " + quote(archivePath) + " 2>&1");
    EXPECT_EQ(unar.status, 0) << unar.out;
    for (const Content& c : sampleContent())
        EXPECT_EQ(read(path("unar/" + c.name)), c.bytes) << c.name;
    EXPECT_TRUE(fs::is_directory(path("unar/credz")));
}

TEST_F(RarWriterTest, BlocksAreTheStandardOnes)
{
    const std::string archivePath = path("tiny.rar");
    RarWriter writer(archivePath);
    writer.addFile("a", "x", 1, TIME);
    writer.finish();
    const std::string bytes = read(archivePath);
    // Marker block and archive header, then one file header of 33 bytes, 1 data byte, end block.
    EXPECT_EQ(bytes.substr(0, 20),
              std::string("Rar!\x1a\x07\x00\xcf\x90\x73\x00\x00\x0d\x00\x00\x00\x00\x00\x00\x00", 20));
    // The file header is 32 fixed bytes plus the one-byte name. Byte 22 is its type, after the
    // two-byte header CRC, and the data byte follows the header directly.
    ASSERT_EQ(bytes.size(), 20u + 33u + 1u + 7u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[22]), 0x74);
    EXPECT_EQ(bytes[20 + 33], 'x');
    EXPECT_EQ(bytes.substr(bytes.size() - 7), std::string("\xc4\x3d\x7b\x00\x40\x07\x00", 7));
}

TEST_F(RarWriterTest, RejectsWhatItCanNotWrite)
{
    // A missing parent directory fails in the constructor.
    EXPECT_EQ(messageOf([&] { RarWriter writer(path("missing/dir/x.rar")); }),
              "RarWriter::RarWriter; Could not create '" + path("missing/dir/x.rar") + "'");
    RarWriter writer(path("x.rar"));
    EXPECT_EQ(messageOf([&] { writer.addFile("", "x", 1, TIME); }), "RarWriter::addFile; Invalid entry name ''");
    // The message shows the name only up to the NUL.
    EXPECT_EQ(messageOf([&] { writer.addFile(std::string("a\0b", 3), "x", 1, TIME); }),
              "RarWriter::addFile; Invalid entry name 'a'");
    // The message repeats the long name, so only its fixed 40-byte start is compared.
    EXPECT_EQ(messageOf([&] { writer.addFile(std::string(70000, 'n'), "x", 1, TIME); }).substr(0, 40),
              "RarWriter::addFile; Invalid entry name '");
    writer.finish();
    EXPECT_EQ(messageOf([&] { writer.addFile("late", "x", 1, TIME); }),
              "RarWriter::addFile; '" + path("x.rar") + "' is already finished");
}

TEST(RarWriterTime, DosTime)
{
    const char* previous = std::getenv("TZ");
    const std::string saved = previous ? previous : "";
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(RarWriter::toDosTime(1309091696), TIME);       // 2011-06-26 12:34:56 UTC
    EXPECT_EQ(RarWriter::toDosTime(1309091697), TIME);       // two-second resolution
    // Times before 1980 clamp to the earliest DOS value.
    EXPECT_EQ(RarWriter::toDosTime(0), 0x00210000u);         // before 1980: 1980-01-01
    EXPECT_EQ(RarWriter::toDosTime(315532800), 0x00210000u); // 1980-01-01 00:00:00
    if (previous)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

class RarPackTest : public RarWriterTest {
protected:
    // Creates parent directories first, so names may contain subdirectories.
    void put(const std::string& name, const std::string& bytes)
    {
        fs::create_directories(fs::path(path(name)).parent_path());
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    std::vector<std::string> names(const std::string& archivePath)
    {
        ArchiveRAR archive(archivePath, "");
        std::vector<std::string> result;
        for (int i = 0; i < archive.getFileCount(); ++i)
            result.push_back(archive.getFile(i).getName());
        return result;
    }
};

TEST_F(RarPackTest, PacksTreeSkippingHiddenLinksAndItself)
{
    put("tree/script.kzml", "<script/>");
    put("tree/credz/music.png", binary(1234, 5));
    put("tree/.hidden/x", "h");
    put("tree/.dotfile", "d");
    // A link to its own directory would loop forever if followed.
    ASSERT_EQ(symlink(".", path("tree/credz/loop").c_str()), 0);
    const std::string out = path("tree/quillmarsh.rar");
    // The old output file lies inside the packed tree; it is replaced and not packed.
    put("tree/quillmarsh.rar", "old");

    const Output pack = run(quote(RARPACK) + " " + quote(out) + " -C " + quote(path("tree")) + " 2>&1");
    ASSERT_EQ(pack.status, 0) << pack.out;
    EXPECT_EQ(names(out), (std::vector<std::string>{"credz/music.png", "script.kzml"}));
    ArchiveRAR archive(out, "");
    EXPECT_EQ(text(archive.getFile("credz/music.png").get()), binary(1234, 5));

    // Named files and directories, relative to -C; a directory takes its whole tree.
    put("tree/credz/more/deep.txt", "deep");
    const std::string some = path("some.rar");
    // Without -C, names are relative to the working directory. The trailing '/' and the "./" do
    // not appear in stored names.
    const Output named =
        run("cd " + quote(path("tree")) + " && " + quote(RARPACK) + " " + quote(some) + " credz/ ./script.kzml 2>&1");
    ASSERT_EQ(named.status, 0) << named.out;
    EXPECT_EQ(names(some), (std::vector<std::string>{"credz/more/deep.txt", "credz/music.png", "script.kzml"}));

    // With SOURCE_DATE_EPOCH the archive does not depend on when the files were written.
    const std::string fixed = "SOURCE_DATE_EPOCH=1309091696 TZ=UTC " + quote(RARPACK) + " ";
    ASSERT_EQ(run(fixed + quote(path("r1.rar")) + " -C " + quote(path("tree"))).status, 0);
    // One file's modification time moves back 50 hours between runs, yet the archives must match
    // byte for byte.
    fs::last_write_time(path("tree/script.kzml"), fs::file_time_type::clock::now() - std::chrono::hours(50));
    ASSERT_EQ(run(fixed + quote(path("r2.rar")) + " -C " + quote(path("tree"))).status, 0);
    const std::string r1 = read(path("r1.rar"));
    EXPECT_EQ(r1, read(path("r2.rar")));
    // TIME in little-endian order. The first file header starts at 20, and its time sits 20 bytes
    // in, after the header CRC, type, flags, header size, packed and unpacked sizes, host OS and
    // data CRC.
    const uint8_t time[4] = {TIME & 0xFF, (TIME >> 8) & 0xFF, (TIME >> 16) & 0xFF, TIME >> 24};
    EXPECT_EQ(r1.substr(20 + 20, 4), std::string(reinterpret_cast<const char*>(time), 4)); // first file's time
}

TEST_F(RarPackTest, ReportsErrorsWithExitCodes)
{
    put("tree/a.txt", "a");
    // Status 2 marks usage errors: no arguments, or -C without a directory.
    EXPECT_EQ(run(quote(RARPACK) + " 2>&1").status, 2);
    EXPECT_EQ(run(quote(RARPACK) + " " + quote(path("x.rar")) + " -C 2>&1").status, 2);

    const Output missing =
        run(quote(RARPACK) + " " + quote(path("x.rar")) + " -C " + quote(path("tree")) + " nothing 2>&1");
    // A missing named file gives status 1 and a message, and no archive is left behind.
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.out.find("'nothing' not found"), std::string::npos) << missing.out;
    EXPECT_FALSE(fs::exists(path("x.rar")));

    const Output noDir = run(quote(RARPACK) + " " + quote(path("x.rar")) + " -C " + quote(path("none")) + " 2>&1");
    EXPECT_EQ(noDir.status, 1);
    // A missing -C directory also gives 1 and is not created.
    EXPECT_FALSE(fs::exists(path("none")));
}

} // namespace
