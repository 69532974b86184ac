/*
 * Tests ShowData, which picks the archive a show is read from. A folder yields its fixed-name RAR
 * when one is present, or otherwise a directory archive of its loose files, and a file path is
 * opened as a RAR directly. The tests also cover isIn, archivePath under a changed working
 * directory, relative folders, and the refusal of unreadable entries that carry the archive's
 * name. Each case builds its own ScratchFolder, so no state passes between cases.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/Archive.h"
#include "support/ArchiveDirectory.h"
#include "support/ArchiveRAR.h"
#include "support/Exception.h"
#include "support/ShowData.h"
#include "tests/common/NonRegularFiles.h"
#include "tests/common/ScratchFolder.h"
#include "tests/launcher/DataFolder.h"

// Which archive a show's data is read from: the one rule the player, the tools and the data
// locator share, over real folders.

namespace {

namespace fs = std::filesystem;

// One entry, "test.txt".
const std::string PACKED = QUILL_FIXTURES_DIR "/rar/test_read_format_rar_subblock.rar";

// Lists entry names in index order, so each comparison also checks the order in which the archive
// reports them.
std::vector<std::string> names(const Helper::Archive& archive)
{
    std::vector<std::string> listed;
    for (int i = 0; i < archive.getFileCount(); ++i)
        listed.push_back(archive.getFile(i).getName());
    return listed;
}

TEST(ShowData, TheArchiveInAFolderWinsOverItsLooseFiles)
{
    struct Case {
        const char* name;
        bool packed;
        std::vector<std::string> loose;
        std::vector<std::string> listed;
    } cases[] = {
        {"archive and loose script", true, {"script.kzml", "system/font.tga"}, {"test.txt"}},
        {"archive alone", true, {}, {"test.txt"}},
        {"loose files", false, {"script.kzml", "system/font.tga"}, {"script.kzml", "system/font.tga"}},
        {"nothing", false, {}, {}},
    };
    for (const Case& c : cases) {
        ScratchFolder folder;
        if (c.packed)
            fs::copy_file(PACKED, folder / "quillmarsh.rar");
        for (const std::string& name : c.loose)
            folder.write(name, "x");
        const std::unique_ptr<Helper::Archive> archive = Helper::ShowData::open(folder.path());
        EXPECT_EQ(names(*archive), c.listed) << c.name;
        // The concrete type shows which branch open took: it is a RAR only when the archive file
        // was copied in.
        EXPECT_EQ(dynamic_cast<Helper::ArchiveRAR*>(archive.get()) != nullptr, c.packed) << c.name;
    }
}

TEST(ShowData, AFileIsOpenedAsTheArchiveItself)
{
    const std::unique_ptr<Helper::Archive> archive = Helper::ShowData::open(PACKED);
    const auto* packed = dynamic_cast<Helper::ArchiveRAR*>(archive.get());
    ASSERT_NE(packed, nullptr);
    // getPath keeps the path exactly as it was passed.
    EXPECT_EQ(packed->getPath(), PACKED);
    EXPECT_EQ(names(*archive), std::vector<std::string>{"test.txt"});
}

TEST(ShowData, TheWorkingDirectoryNamesTheArchiveByItsPlainName)
{
    // Messages about the archive name it as the viewer sees it beside the program.
    for (const char* folder : {".", ""}) {
        ScratchFolder scratch;
        fs::copy_file(PACKED, scratch / "quillmarsh.rar");
        WorkingDirectory inside(scratch.path());
        // Both "." and "" give the bare file name, with no leading "./".
        EXPECT_EQ(Helper::ShowData::archivePath(folder), "quillmarsh.rar");
        const std::unique_ptr<Helper::Archive> archive = Helper::ShowData::open(folder);
        const auto* packed = dynamic_cast<Helper::ArchiveRAR*>(archive.get());
        ASSERT_NE(packed, nullptr) << '"' << folder << '"';
        EXPECT_EQ(packed->getPath(), "quillmarsh.rar");
    }
    ScratchFolder loose;
    loose.write("script.kzml", "x");
    WorkingDirectory inside(loose.path());
    // With no archive present, "." is read as a folder of loose files.
    const std::unique_ptr<Helper::Archive> archive = Helper::ShowData::open(".");
    EXPECT_EQ(names(*archive), std::vector<std::string>{"script.kzml"});
}

TEST(ShowData, ARelativeFolderIsReadWhereItLies)
{
    // The directory archive reads a path that starts with "." as the working directory itself.
    ScratchFolder scratch;
    scratch.write("data/script.kzml", "x");
    scratch.write("other.txt", "x");
    fs::create_directories(scratch / "here");
    // From "here", "../data" reaches the sibling folder; other.txt lies in the parent and must not
    // appear, so the path is not taken as the working directory.
    WorkingDirectory inside(scratch / "here");
    const std::unique_ptr<Helper::Archive> archive = Helper::ShowData::open("../data");
    EXPECT_EQ(names(*archive), std::vector<std::string>{"script.kzml"});
}

TEST(ShowData, AnythingNamedLikeTheArchiveIsRefusedByName)
{
    std::vector<NonRegularFiles::Kind> kinds = NonRegularFiles::kinds();
    // A link whose target is missing is one more entry that carries the name but cannot be read.
    kinds.push_back({"dangling link", [](const std::string& path) { fs::create_symlink("nowhere", path); }});
    for (const NonRegularFiles::Kind& kind : kinds) {
        ScratchFolder folder;
        folder.write("script.kzml", "x");
        const std::string archive = folder / "quillmarsh.rar";
        kind.make(archive);
        EXPECT_TRUE(Helper::ShowData::isIn(folder.path())) << kind.what;
        std::string message;
        EXPECT_TRUE(NonRegularFiles::finishesInTime(archive, [&] {
            try {
                Helper::ShowData::open(folder.path());
            } catch (const Helper::Exception& e) {
                message = e.what();
            }
        })) << kind.what;
        // Even with a loose script beside it, open does not fall back to the loose files: it
        // fails, and the message quotes the archive's full path.
        EXPECT_NE(message.find("'" + archive + "'"), std::string::npos) << kind.what << ": " << message;
    }
}

TEST(ShowData, AFolderHoldsAShowWithTheArchiveOrALooseScript)
{
    struct Case {
        const char* file;
        bool holds;
    } cases[] = {
        {"quillmarsh.rar", true}, {"script.kzml", true}, {"quillmarsh.mp3", false},
        {"readme.txt", false},    {nullptr, false},
    };
    // Only the archive name or the loose script makes a folder hold a show; the one-byte "x" file
    // still counts as the archive, so its contents are not checked here.
    for (const Case& c : cases) {
        ScratchFolder folder;
        if (c.file)
            folder.write(c.file, "x");
        EXPECT_EQ(Helper::ShowData::isIn(folder.path()), c.holds) << (c.file ? c.file : "empty");
    }
}

} // namespace
