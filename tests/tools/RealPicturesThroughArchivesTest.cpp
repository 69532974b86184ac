// Real-world pictures of each format read through both archive kinds: a directory over the
// fixtures, and a RAR made by our writer from the same files, decode to the same pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/ArchiveDirectory.h"
#include "support/ArchiveRAR.h"
#include "support/Image32.h"
#include "tests/common/ScratchFolder.h"
#include "tools/rar/RarWriter.h"

namespace {

// The width and height are what the directory decode must report; the RAR decode is only compared
// against that.
struct Picture {
    const char* name;
    int width;
    int height;
};

const Picture PICTURES[] = {
    {"png/basn2c08.png", 32, 32},
    {"png/basn6a08.png", 32, 32},
    {"jpeg/testorig.jpg", 227, 149},
    {"jpeg/testimggray.jpg", 227, 149},
    {"tga/200x32_rgba_bl_raw.tga", 200, 32},
};

// Reads the whole file into memory; a missing or unreadable file gives an empty vector, which the
// test treats as a failure.
std::vector<uint8_t> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// True only when both sizes match and all width*height four-byte pixels are equal byte for byte;
// the size checks come first, so memcmp never reads past the smaller image.
bool samePixels(const Helper::Image32& a, const Helper::Image32& b)
{
    return a.getWidth() == b.getWidth() && a.getHeight() == b.getHeight() &&
           std::memcmp(a.getPixels(), b.getPixels(), static_cast<size_t>(a.getWidth()) * a.getHeight() * 4) == 0;
}

} // namespace

TEST(RealPicturesThroughArchives, DirectoryAndRarDecodeEveryFormatAlike)
{
    const ScratchFolder folder;
    const std::filesystem::path dir = folder.path();
    std::string rarPath = (dir / "pictures.rar").string();
    {
        // The writer lives in its own scope, so the archive is finished and the writer destroyed
        // before ArchiveRAR opens the same path.
        RarWriter writer(rarPath);
        for (const Picture& picture : PICTURES) {
            std::vector<uint8_t> bytes = readFile(std::string(QUILL_FIXTURES_DIR) + "/" + picture.name);
            // Stops the test before an empty entry is written under the picture's name.
            ASSERT_FALSE(bytes.empty()) << picture.name;
            writer.addFile(picture.name, bytes.data(), bytes.size(), RarWriter::toDosTime(0));
        }
        writer.finish();
    }

    Helper::ArchiveDirectory directory(QUILL_FIXTURES_DIR, true);
    Helper::ArchiveRAR rar(rarPath, "");
    for (const Picture& picture : PICTURES) {
        Helper::Image32 fromDirectory;
        Helper::Image32 fromRar;
        directory.loadImage(fromDirectory, picture.name);
        rar.loadImage(fromRar, picture.name);
        EXPECT_EQ(fromDirectory.getWidth(), picture.width) << picture.name;
        EXPECT_EQ(fromDirectory.getHeight(), picture.height) << picture.name;
        // The RAR copy is judged against the directory decode, not against stored pixels, so both
        // paths must decode identically.
        EXPECT_TRUE(samePixels(fromDirectory, fromRar)) << picture.name;
        // Opaque formats come out with alpha 255 everywhere.
        if (std::strstr(picture.name, "6a08") == nullptr && std::strstr(picture.name, "rgba") == nullptr) {
            // Pixels are read as 32-bit values with alpha in the top byte; only the first pixel is
            // checked.
            EXPECT_EQ(fromRar.getPixels()[0] >> 24, 0xFFu) << picture.name;
        }
    }
}

TEST(RealPicturesThroughArchives, RealRarArchivesGiveFilesByName)
{
    // Stored entries of a RAR 2.9 archive and RAR 2.0-compressed entries of a RAR 2.x one.
    Helper::ArchiveRAR stored(std::string(QUILL_FIXTURES_DIR) + "/rar/test_read_format_rar.rar", "");
    ASSERT_GT(stored.getFileCount(), 0);
    Helper::Blob first = stored.getFile(0).get();
    // Looks the first entry up again by its own name, so lookup by index and by name must give the
    // same bytes.
    Helper::Blob byName = stored.getFile(stored.getFile(0).getName()).get();
    ASSERT_EQ(first.getSize(), byName.getSize());
    EXPECT_EQ(std::memcmp(first.getBytes(), byName.getBytes(), static_cast<size_t>(first.getSize())), 0);

    Helper::ArchiveRAR compressed(std::string(QUILL_FIXTURES_DIR) + "/rar/rar2-unix-owner.rar", "");
    ASSERT_GT(compressed.getFileCount(), 0);
    // Only checks that the first compressed entry decodes to a non-empty blob.
    EXPECT_GT(compressed.getFile(0).get().getSize(), 0);
}
