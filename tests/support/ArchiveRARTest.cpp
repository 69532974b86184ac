/*
 * Tests the RAR archive reader against fixture archives and against archives built on the spot
 * with RarWriter. A local SHA-256 checks extracted bytes against recorded digests, and messageOf
 * turns a thrown Helper exception into its text so that error messages can be compared exactly.
 * The fixture tests cover listing in name order, extraction, name encodings, entries that list but
 * will not extract, unreadable and non-regular paths, exact lookups and refused writes. The
 * WrittenRarTest cases write archives into a scratch folder, sometimes patching or truncating
 * their bytes, to check empty, damaged, oversized and very large archives.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <zlib.h>

#include "support/ArchiveRAR.h"
#include "support/Exception.h"
#include "support/FileException.h"
#include "tests/common/NonRegularFiles.h"
#include "tests/common/ScratchFolder.h"
#include "tools/rar/RarWriter.h"

using Helper::ArchiveRAR;
using Helper::Blob;

namespace {

// Fixture names below are appended to this prefix, and error messages then quote the joined path,
// so expected strings must be built the same way.
const std::string RAR_DIR = QUILL_FIXTURES_DIR "/rar/";

// SHA-256 (FIPS 180-4), to compare extracted bytes with the recorded hashes.
std::string sha256(const uint8_t* data, size_t size)
{
    // The 64 per-round constants of the standard, added one per round in the compression loop
    // below.
    static const uint32_t k[64] = {
        0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
        0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
        0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
        0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
        0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
        0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
        0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
        0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
    // The eight words of running state; each 64-byte chunk adds into them, and they become the
    // digest at the end.
    uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    // Right rotation; the calls below use shift counts between 2 and 25 only.
    auto rotr = [](uint32_t x, int n) { return (x >> n) | (x << (32 - n)); };

    // Padding: one 0x80 byte, zeros up to 56 mod 64, then the bit length in 8 big-endian bytes.
    // For example, 3 bytes grow to 4, are padded to 56 and end at 64, one chunk; 56 bytes grow to
    // 57 and pad to 120, giving two chunks.
    std::vector<uint8_t> message(data, data + size);
    message.push_back(0x80);
    while (message.size() % 64 != 56)
        message.push_back(0);
    // The length is counted in bits, so a size of 20 is written as 160.
    const uint64_t bits = static_cast<uint64_t>(size) * 8;
    for (int i = 7; i >= 0; --i)
        message.push_back(static_cast<uint8_t>(bits >> (i * 8)));

    // After padding the message is a whole number of 64-byte chunks, so every chunk read below
    // stays in range.
    for (size_t chunk = 0; chunk < message.size(); chunk += 64) {
        uint32_t w[64];
        // The first 16 schedule words are the chunk's bytes read big-endian, four at a time.
        for (int i = 0; i < 16; ++i)
            w[i] = uint32_t(message[chunk + 4 * i]) << 24 | uint32_t(message[chunk + 4 * i + 1]) << 16 |
                   uint32_t(message[chunk + 4 * i + 2]) << 8 | uint32_t(message[chunk + 4 * i + 3]);
        // The remaining 48 words mix earlier words through shifts and rotations; all arithmetic
        // wraps modulo 2^32 because it is done in uint32_t.
        for (int i = 16; i < 64; ++i) {
            const uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        // Working copies, so that the state is only updated after all 64 rounds of this chunk.
        uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
        for (int i = 0; i < 64; ++i) {
            const uint32_t t1 = hh + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + k[i] + w[i];
            const uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
            hh = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        // Adding the chunk's result into the state chains the chunks together.
        h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e, h[5] += f, h[6] += g, h[7] += hh;
    }
    // Each state word prints as 8 lowercase hex digits, giving 64 characters; the buffer of 9
    // leaves room for snprintf's terminating null.
    std::string hex;
    char buffer[9];
    for (uint32_t v : h) {
        std::snprintf(buffer, sizeof buffer, "%08x", v);
        hex += buffer;
    }
    return hex;
}

// Hashes a string's own bytes, used for the symbolic link entries whose data is the link target
// text.
std::string sha256(const std::string& s) { return sha256(reinterpret_cast<const uint8_t*>(s.data()), s.size()); }

// Runs call and returns the thrown message, so tests compare exact error text with EXPECT_EQ
// instead of only the exception type.
template <typename F>
std::string messageOf(F&& call)
{
    try {
        call();
    } catch (const Helper::FileException& e) {
        return std::string("FileException: ") + e.what(); // this archive throws only Helper::Exception
    } catch (const Helper::Exception& e) {
        return e.what();
    }
    // A call that throws nothing yields this text, which no expected message equals, so the test
    // fails visibly.
    return "(nothing thrown)";
}

// One listed entry: its name, the size in bytes the archive reports, and the hex digest of its
// extracted bytes.
struct Expected {
    std::string name;
    int32_t size;
    std::string sha256;
};

// Entry i of entries is compared with archive index i, so the order must match the archive's own
// listing.
struct FixtureCase {
    std::string file;
    std::vector<Expected> entries; // in name order
};

// Digests shared by several fixtures that hold identical file contents.
const std::string TEST_TXT = "5a5f16e01faf8adf92eb4499a2d3e93010c4b41dbb7f698f4a8466d9f58e6dd2";
const std::string HTML = "ee16390e87152d7dec632ae2b37566da6135966e46b5166e6f40a1c827fa61ad";
const std::string STEST = "2eaebb4c18cdef7f20089f8a2fa3475bc59c2a193f66e2f1513609a4bef13e22";
const std::string WIN_TXT = "2d45c5f87d1b6cef59a1d67a0ddeea9c75a7df81e5b64d30ecff39199b411bd9";

// Listing and extracted bytes of the readable archives. Symbolic links are entries whose
// data is the link target. RAR 2.0 compression, old-style comments and solid archives included.
const FixtureCase READABLE[] = {
    {"rar2-unix-owner.rar", {{"file.txt", 4, "b5bb9d8014a0f9b1d61e21e796d78dccdf1352f23cd32812f4850b878ae4944c"}}},
    {"rar202-comment-nopsw.rar",
     {{"FILE1.TXT", 7, "2b69a7f7ba9698a49a49a33d4857610b4408109ff096e5d5ec2a1394cf33314a"},
      {"FILE2.TXT", 7, "24040d7b811b76bf0b32993100e66d4d2dadd90ca3e5d250c17a0f20491a3531"}}},
    {"rar3-solid.rar", {{"stest1.txt", 2048, STEST}, {"stest2.txt", 2048, STEST}}},
    {"test_read_format_rar.rar",
     {{"test.txt", 20, TEST_TXT}, {"testdir/test.txt", 20, TEST_TXT}, {"testlink", 8, sha256("test.txt")}}},
    {"test_read_format_rar_compress_best.rar",
     {{"LibarchiveAddingTest.html", 20111, HTML},
      {"testdir/LibarchiveAddingTest.html", 20111, HTML},
      {"testdir/test.txt", 20, TEST_TXT},
      {"testlink", 25, sha256("LibarchiveAddingTest.html")}}},
    {"test_read_format_rar_compress_normal.rar",
     {{"LibarchiveAddingTest.html", 20111, HTML},
      {"testdir/LibarchiveAddingTest.html", 20111, HTML},
      {"testdir/test.txt", 20, TEST_TXT},
      {"testlink", 25, sha256("LibarchiveAddingTest.html")}}},
    {"test_read_format_rar_filter.rar",
     {{"bsdcat.exe", 204288, "a961532b3a196e0b2c0126ad6f35d511c9fdfeadacbe78a1b15dc221251ad9a2"}}},
    {"test_read_format_rar_multi_lzss_blocks.rar",
     {{"multi_lzss_blocks_test.txt", 20131111, "49a84a381599f749f93beaf486f3d661883d45659d9f46bfde9d34f72644f208"}}},
    {"test_read_format_rar_subblock.rar", {{"test.txt", 20, TEST_TXT}}},
    {"test_read_format_rar_windows.rar",
     {{"test.txt", 16, WIN_TXT},
      {"testdir/test.txt", 16, WIN_TXT},
      {"testshortcut.lnk", 441, "08b633f146f22534956b11bbc92e85f3f975e2820ecb892f958db5ae7bd7cf1f"}}},
};

// For every readable fixture, checks the count, then each index's name, size, read-only flags,
// lookup by name returning the very same object, and extracted bytes by digest.
TEST(ArchiveRARTest, ReadableFixturesListAndExtractExactly)
{
    // Checks the local hash against a well-known digest before trusting it on any fixture.
    ASSERT_EQ(sha256(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    for (const FixtureCase& c : READABLE) {
        SCOPED_TRACE(c.file);
        ArchiveRAR archive(RAR_DIR + c.file, "");
        // ASSERT stops this fixture here, since indexing by the expected list would run past a
        // shorter listing.
        ASSERT_EQ(archive.getFileCount(), static_cast<int>(c.entries.size()));
        for (size_t i = 0; i < c.entries.size(); ++i) {
            const Expected& e = c.entries[i];
            const Helper::File& file = archive.getFile(static_cast<int>(i));
            EXPECT_EQ(file.getName(), e.name);
            EXPECT_EQ(file.getSize(), e.size) << e.name;
            EXPECT_TRUE(file.isReadable());
            EXPECT_FALSE(file.isWritable());
            // Compares addresses: lookup by name must return the same File object as lookup by
            // index, not an equal copy.
            EXPECT_EQ(&archive.getFile(e.name), &file);
            const Blob blob = file.get();
            EXPECT_EQ(blob.getPosition(), 0);
            // ASSERT, because the digest below reads getSize() bytes and a wrong size would hash
            // the wrong range.
            ASSERT_EQ(blob.getSize(), e.size) << e.name;
            EXPECT_EQ(sha256(blob.getBytes(), static_cast<size_t>(blob.getSize())), e.sha256) << e.name;
        }
    }
}

// Checks that names are kept byte for byte, whether stored in RAR's Unicode form or as plain
// bytes, and that directories are not listed.
TEST(ArchiveRARTest, NamesAreListedAsStored)
{
    const std::string path = RAR_DIR + "test_read_format_rar_unicode.rar";
    ArchiveRAR archive(path, "");
    // Directory entries are left out; the three names stored in RAR's Unicode form come out
    // as UTF-8, and the fourth, stored without that flag, as its very bytes (UTF-8 here), not
    // read through a DOS code page.
    EXPECT_EQ(archive.getFileCount(), 4);
    const std::string emptyFile = "表だよ/新しいフォルダ/新規テキスト ドキュメント.txt";
    const std::string longName = "表だよ/漢字長いファイル名long-filename-in-漢字.txt";
    const std::string plainBytes = "abcdefghijklmnopqrs\xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88.txt";
    ASSERT_TRUE(archive.exists(emptyFile));
    ASSERT_TRUE(archive.exists(longName));
    ASSERT_TRUE(archive.exists("表だよ/ファイル"));
    ASSERT_TRUE(archive.exists(plainBytes));
    EXPECT_EQ(plainBytes, "abcdefghijklmnopqrsテスト.txt");
    // The directory that holds the other entries is itself not an entry.
    EXPECT_FALSE(archive.exists("表だよ"));
    EXPECT_EQ(archive.getFile(emptyFile).get().getSize(), 0);
    const Blob blob = archive.getFile(longName).get();
    // Only the first 5 bytes are hashed.
    EXPECT_EQ(sha256(blob.getBytes(), 5), "7faabe854be71defacd1fd3b0403f2c54f446dd60a46db60b7d823cf988a6deb");
    EXPECT_EQ(archive.getFile("表だよ/ファイル").getSize(), 54);
    const Blob plain = archive.getFile(plainBytes).get();
    ASSERT_EQ(plain.getSize(), 16);
    EXPECT_EQ(sha256(plain.getBytes(), 16), "84674f2bcd7325f909505e1532c6a07fdd33d441168618f5aa24f8346f6bec6e");
    // The library's extraction by name finds it by the same bytes.
    Blob byName;
    EXPECT_TRUE(ArchiveRAR::extract(byName, plainBytes, path, ""));
    EXPECT_EQ(byName.getSize(), 16);
}

// Entries that appear in the listing with a size but whose data can not be read: encrypted
// entries, a multivolume archive's first part and a damaged archive.
TEST(ArchiveRARTest, ListedEntriesThatCanNotBeExtractedThrow)
{
    const struct {
        std::string file;
        std::string name;
        int32_t size;
    } cases[] = {
        {"test_read_format_rar_encryption_data.rar", "bar.txt", 16},
        {"test_read_format_rar_encryption_data.rar", "foo.txt", 16},
        {"test_rar_multivolume_single_file.part1.rar", "LibarchiveAddingTest.html", 20111},
        {"test_read_format_rar_invalid1.rar", "test", 3},
    };
    for (const auto& c : cases) {
        const std::string path = RAR_DIR + c.file;
        ArchiveRAR archive(path, "");
        ASSERT_TRUE(archive.exists(c.name)) << c.file;
        // The size comes from the listing, so it is known even though extraction fails.
        EXPECT_EQ(archive.getFile(c.name).getSize(), c.size);
        const std::string expected = "ArchiveRAR::FileRAR::get; Cant read '" + c.name + "' from '" + path + "'";
        EXPECT_EQ(messageOf([&] { archive.getFile(c.name).get(); }), expected);
        // A failed extraction changes nothing; the next try fails the same way.
        EXPECT_EQ(messageOf([&] { archive[c.name].get(); }), expected);
    }
}

// Archives the reader can not open, a missing path, a picture and a zero-length path all give the
// same not-found message from the constructor.
TEST(ArchiveRARTest, UnreadableArchivesAreNotFound)
{
    for (const std::string& path : {RAR_DIR + "test_read_format_rar5_compressed.rar", RAR_DIR + "missing.rar",
                                    std::string(QUILL_FIXTURES_DIR "/png/basn2c08.png"), std::string("")}) {
        EXPECT_EQ(messageOf([&] { ArchiveRAR archive(path, ""); }),
                  "ArchiveRAR::ArchiveRAR; '" + path + "' was not found");
    }
}

// A FIFO, a folder or a device under the archive's name must be refused with its own message,
// promptly and without blocking.
TEST(ArchiveRARTest, NonRegularFilesAreRefusedByNameWithoutWaiting)
{
    // A FIFO blocked the listing's open for ever; a folder or a device was "not found".
    for (const NonRegularFiles::Kind& kind : NonRegularFiles::kinds()) {
        ScratchFolder folder;
        const std::string path = folder / "quillmarsh.rar";
        kind.make(path);
        std::string message;
        // finishesInTime fails the expectation if opening does not return in time, the case where
        // opening a FIFO would block.
        EXPECT_TRUE(NonRegularFiles::finishesInTime(path, [&] {
            message = messageOf([&] { ArchiveRAR archive(path, ""); });
        })) << kind.what;
        EXPECT_EQ(message, "ArchiveRAR::ArchiveRAR; '" + path + "' is not a regular file") << kind.what;
        // isPresent reports that something is there, while list reports that it can not be read as
        // an archive.
        EXPECT_TRUE(ArchiveRAR::isPresent(path)) << kind.what;
        EXPECT_FALSE(ArchiveRAR::list(path).valid) << kind.what;
    }
    ScratchFolder folder;
    EXPECT_FALSE(ArchiveRAR::isPresent(folder / "quillmarsh.rar"));
    // A dangling link counts as present although its target does not exist, so isPresent looks at
    // the name itself rather than following it.
    std::filesystem::create_symlink(folder / "nowhere", folder / "quillmarsh.rar");
    EXPECT_TRUE(ArchiveRAR::isPresent(folder / "quillmarsh.rar"));
}

// Lookups compare names byte for byte: case, trailing space and leading separators all miss, and
// indexes outside 0 to count-1 throw.
TEST(ArchiveRARTest, LookupsAreExactAndBoundsChecked)
{
    const std::string path = RAR_DIR + "test_read_format_rar_subblock.rar";
    ArchiveRAR archive(path, "");
    ASSERT_EQ(archive.getFileCount(), 1);
    EXPECT_TRUE(archive.exists("test.txt"));
    for (const std::string name : {"TEST.TXT", "test.txt ", "/test.txt", "\\test.txt"})
        EXPECT_EQ(messageOf([&] { archive.getFile(name); }),
                  "ArchiveRAR::getFile; '" + name + "' does not exist in '" + path + "'");
    // With one entry, index 1 is one past the end and -1 is below zero; the message shows the
    // range as 0-1.
    for (int index : {1, -1})
        EXPECT_EQ(messageOf([&] { archive.getFile(index); }),
                  "ArchiveRAR::getFile(index); Index out of bound (" + std::to_string(index) + ", 0-1)");

    // The const and non-const operator[] give the same objects as each other and as getFile.
    const ArchiveRAR& constArchive = archive;
    EXPECT_EQ(&constArchive[0], &archive["test.txt"]);
    EXPECT_EQ(&constArchive["test.txt"], &archive[0]);

    // Mixed case differs from the listing even though a case-blind library would match it.
    ArchiveRAR windows(RAR_DIR + "test_read_format_rar_windows.rar", "");
    EXPECT_FALSE(windows.exists("TestDir/Test.txt"));
    EXPECT_EQ(messageOf([&] { windows.getFile("TestDir/Test.txt"); }),
              "ArchiveRAR::getFile; 'TestDir/Test.txt' does not exist in '" + RAR_DIR +
                  "test_read_format_rar_windows.rar'");
}

// Writing calls throw with their own messages, and the archive's listing stays unchanged
// afterwards.
TEST(ArchiveRARTest, ReadOnlyOperationsThrow)
{
    const std::string path = RAR_DIR + "test_read_format_rar.rar";
    ArchiveRAR archive(path, "");
    EXPECT_EQ(messageOf([&] { archive.createFile("new.txt", Blob("x", 1)); }),
              "ArchiveRAR::FileRAR::save(Blob); Could not create 'new.txt' in '" + path +
                  "' (can't create to rar-files)");
    EXPECT_EQ(messageOf([&] { archive.getFile("test.txt").remove(); }),
              "ArchiveRAR::FileRAR::remove; Could not remove 'test.txt' from '" + path +
                  "' (no write access to rar-file)");
    // Still the three fixture entries, so the failed create added nothing.
    EXPECT_EQ(archive.getFileCount(), 3);
    EXPECT_FALSE(archive.exists("new.txt"));
}

// The static extract accepts either separator for a folder path, and returns false for a folder,
// an absent name and a missing archive.
TEST(ArchiveRARTest, ExtractTreatsBothSeparatorsAlike)
{
    const std::string path = RAR_DIR + "test_read_format_rar_windows.rar";
    for (const std::string name : {"testdir/test.txt", "testdir\\test.txt"}) {
        Blob blob;
        ASSERT_TRUE(ArchiveRAR::extract(blob, name, path, "")) << name;
        EXPECT_EQ(sha256(blob.getBytes(), static_cast<size_t>(blob.getSize())), WIN_TXT);
    }
    Blob blob;
    EXPECT_FALSE(ArchiveRAR::extract(blob, "testdir", path, "")); // a directory has no data
    EXPECT_FALSE(ArchiveRAR::extract(blob, "nothing", path, ""));
    EXPECT_FALSE(ArchiveRAR::extract(blob, "test.txt", RAR_DIR + "missing.rar", ""));
    // After three failed extractions the blob still holds nothing.
    EXPECT_EQ(blob.getSize(), 0);
}

// Archives made here with the project's own writer, in a fresh temporary directory.
class WrittenRarTest : public ::testing::Test {
protected:
    // Declared before dir, so the folder exists when dir's initializer reads its path; members are
    // built in declaration order.
    ScratchFolder scratch;
    std::string dir = scratch.path() + "/";
};

// An archive holding only folders opens with no entries, but one with no entries at all is refused
// as not found.
TEST_F(WrittenRarTest, AnArchiveOfDirectoriesOnlyOpensEmpty)
{
    const std::string directories = dir + "directories.rar";
    {
        // The inner block ends the writer's life before the archive is opened for reading.
        RarWriter writer(directories);
        writer.addDirectory("credz", 0);
        writer.addDirectory("credz/empty", 0);
        writer.finish();
    }
    ArchiveRAR archive(directories, "");
    EXPECT_EQ(archive.getFileCount(), 0);
    EXPECT_FALSE(archive.exists("credz"));

    // Without any entry at all there is nothing to open.
    const std::string empty = dir + "empty.rar";
    {
        RarWriter writer(empty);
        writer.finish();
    }
    EXPECT_EQ(messageOf([&] { ArchiveRAR none(empty, ""); }), "ArchiveRAR::ArchiveRAR; '" + empty + "' was not found");
}

// A copy cut short (an interrupted download) keeps the entries before the cut; a name lost with
// the rest is said to be lost with a damaged archive, not to be missing from a good one.
TEST_F(WrittenRarTest, ACutArchiveIsNamedAsDamaged)
{
    // A whole archive with two entries, of which a prefix is then kept to model an interrupted
    // copy.
    const std::string whole = dir + "whole.rar";
    {
        RarWriter writer(whole);
        writer.addFile("first.txt", "the first entry", 15, 0);
        writer.addFile("system/loading.png", std::string(4000, 'x').data(), 4000, 0);
        writer.finish();
    }
    std::string bytes;
    {
        std::ifstream in(whole, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Cut inside the second entry's header, before its name.
    const size_t name = bytes.find("loading.png");
    ASSERT_NE(name, std::string::npos);
    const std::string cut = dir + "cut.rar";
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, name);

    // The uncut archive reports an absent name as simply missing, in contrast with the damaged
    // copy below.
    ArchiveRAR good(whole, "");
    EXPECT_EQ(messageOf([&] { good.getFile("script.kzml"); }),
              "ArchiveRAR::getFile; 'script.kzml' does not exist in '" + whole + "'");
    // The cut copy still opens and lists the entry before the cut, and its message counts one
    // surviving file.
    ArchiveRAR damaged(cut, "");
    EXPECT_TRUE(damaged.exists("first.txt"));
    EXPECT_EQ(messageOf([&] { damaged.getFile("system/loading.png"); }),
              "ArchiveRAR::getFile; '" + cut +
                  "' is damaged or cut short: it breaks off after 1 files, and 'system/loading.png' is not among "
                  "them (a fresh copy of it is needed)");
}

// An entry whose header claims a size above the allowed maximum must be refused on reading, before
// any memory of that size is taken.
TEST_F(WrittenRarTest, AnEntryClaimingMoreThanTheShowReadsIsRefusedBeforeAllocating)
{
    // A stored entry of 16 bytes whose header then claims almost 2 GB unpacked.
    const std::string path = dir + "claims.rar";
    {
        RarWriter writer(path);
        writer.addFile("big.tga", "sixteen bytes ok", 16, 0);
        writer.finish();
    }
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Offset of the first entry's block in the written file; the CRC and size fields are read
    // relative to it.
    const size_t header = 7 + 13; // after the marker and archive header blocks
    ASSERT_GT(bytes.size(), header + 32);
    // Confirms the byte at offset 2 of the block is the expected one, so the patch below only goes
    // ahead on the layout it assumes.
    ASSERT_EQ(static_cast<uint8_t>(bytes[header + 2]), 0x74);
    // 0x7FFFFF00 is 2147483392, the figure the expected message quotes; the limit quoted there,
    // 134217728, is 2^27.
    const uint32_t claimed = 0x7FFFFF00;
    // Written low byte first into the four bytes at offset 11.
    for (int k = 0; k < 4; ++k)
        bytes[header + 11 + k] = static_cast<char>(claimed >> (8 * k));
    // The block's header length, a 16-bit little-endian value at offsets 5 and 6.
    const size_t headerSize = static_cast<uint8_t>(bytes[header + 5]) | static_cast<uint8_t>(bytes[header + 6]) << 8;
    // The header checksum is recomputed over the header from offset 2, so the patched size is
    // accepted and the refusal comes from the size itself.
    const uLong crc =
        crc32(0L, reinterpret_cast<const Bytef*>(bytes.data() + header + 2), static_cast<uInt>(headerSize - 2));
    // Only the low 16 bits of the CRC-32 are stored, at offsets 0 and 1.
    bytes[header] = static_cast<char>(crc);
    bytes[header + 1] = static_cast<char>(crc >> 8);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;

    ArchiveRAR archive(path, "");
    EXPECT_EQ(messageOf([&] { archive.getFile("big.tga").get(); }),
              "ArchiveRAR::FileRAR::get; Cant read 'big.tga' from '" + path +
                  "': 2147483392 bytes, more than the 134217728 allowed");
}

// Listed once, each file is then read from its own entry: the last of 20,000 entries and a
// name stored twice (the later one counts) come out right.
TEST_F(WrittenRarTest, LargeArchiveReadsEveryEntryByItsOwnPlace)
{
    // 20,000 distinct names spread over 37 folders; for example i = 12345 gives d24/f12345.txt,
    // since 12345 mod 37 is 24.
    const int count = 20000;
    const std::string path = dir + "large.rar";
    auto nameOf = [](int i) {
        char name[32];
        std::snprintf(name, sizeof name, "d%02d/f%05d.txt", i % 37, i);
        return std::string(name);
    };
    // Contents differ per entry: i = 12345 gives "entry 97760055" followed by 8 x characters,
    // since 12345 mod 13 is 8.
    auto bytesOf = [](int i) {
        return "entry " + std::to_string(i * 7919) + std::string(static_cast<size_t>(i % 13), 'x');
    };
    {
        RarWriter writer(path);
        for (int i = 0; i < count; ++i) {
            const std::string bytes = bytesOf(i);
            writer.addFile(nameOf(i), bytes.data(), bytes.size(), 0);
        }
        // twice.txt is written twice and the last file name written again, so a later entry with
        // the same name must replace the earlier one.
        writer.addFile("twice.txt", "first", 5, 0);
        writer.addFile(nameOf(count - 1), "replaced", 8, 0);
        writer.addFile("twice.txt", "second!", 7, 0);
        writer.finish();
    }
    ArchiveRAR archive(path, "");
    // Duplicates add no entries: the 20,000 names plus twice.txt.
    ASSERT_EQ(archive.getFileCount(), count + 1);
    auto text = [](const Blob& blob) {
        return std::string(reinterpret_cast<const char*>(blob.getBytes()), static_cast<size_t>(blob.getSize()));
    };
    // Samples from the start, the middle and near the end, each compared with the bytes written
    // for it.
    for (int i : {0, 1, 5000, 12345, count - 2})
        EXPECT_EQ(text(archive.getFile(nameOf(i)).get()), bytesOf(i)) << nameOf(i);
    EXPECT_EQ(text(archive.getFile(nameOf(count - 1)).get()), "replaced");
    EXPECT_EQ(text(archive.getFile("twice.txt").get()), "second!");
    // The size also comes from the later entry: 7 bytes, not 5.
    EXPECT_EQ(archive.getFile("twice.txt").getSize(), 7);
    // The last name in byte order is the last index.
    EXPECT_EQ(archive.getFile(count).getName(), "twice.txt");
}

} // namespace
