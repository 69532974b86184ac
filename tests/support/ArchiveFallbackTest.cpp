#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/Archive.h"
#include "support/ArchiveDirectory.h"
#include "support/ArchiveFallback.h"
#include "support/Exception.h"
#include "support/ShowData.h"
#include "tests/launcher/DataFolder.h"

// An author's folder over the installed show: which file each name reads, and when the player
// gets the wrapper at all.

namespace {

std::string text(const Helper::Archive& archive, const std::string& name)
{
    const Helper::Blob blob = archive.getFile(name).get();
    return std::string(reinterpret_cast<const char*>(blob.getBytes()), static_cast<size_t>(blob.getSize()));
}

TEST(ArchiveFallback, TheFolderWinsAndOnlyTheNamedFilesFallBack)
{
    DataFolder own;
    DataFolder installed;
    own.writeText("script.kzml", "own script");
    own.writeText("system/font.tga", "own font");
    installed.writeText("script.kzml", "installed script");
    installed.writeText("system/font.tga", "installed font");
    installed.writeText("system/loading.png", "installed loading");
    installed.writeText("tunnel/tunnel.jpg", "installed tunnel");
    const Helper::ArchiveFallback data(std::make_unique<Helper::ArchiveDirectory>(own.root, true),
                                       std::make_unique<Helper::ArchiveDirectory>(installed.root, true),
                                       {"system/font.tga", "system/loading.png", "system/icon.png"});
    struct Case {
        const char* name;
        bool exists;
        const char* read; // null: throws
    } cases[] = {
        {"script.kzml", true, "own script"},
        // Named, and present in both: the author's own.
        {"system/font.tga", true, "own font"},
        // Named, and only installed.
        {"system/loading.png", true, "installed loading"},
        // Named, but nowhere.
        {"system/icon.png", false, nullptr},
        // Installed, but an effect's picture: the author's folder must have it.
        {"tunnel/tunnel.jpg", false, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(data.exists(c.name), c.exists) << c.name;
        if (c.read) {
            EXPECT_EQ(text(data, c.name), c.read) << c.name;
        } else {
            // The error names the author's folder, where the file belongs.
            try {
                text(data, c.name);
                ADD_FAILURE() << c.name << " was read";
            } catch (const Helper::Exception& e) {
                EXPECT_NE(std::string(e.what()).find(own.root), std::string::npos) << e.what();
            }
        }
    }
    // Listing is the folder's alone.
    EXPECT_EQ(data.getFileCount(), 2);
}

TEST(ArchiveFallback, OnlyAFolderWithAnotherShowBesideItGetsTheFallback)
{
    struct Case {
        const char* name;
        bool ownScript;       // the author's folder holds a script (a show)
        bool ownPacked;       // the author's folder holds an archive instead of loose files
        bool fallbackHasShow; // the other folder holds a show
        bool sameFolder;      // the fallback is the folder itself
        bool wrapped;
    } cases[] = {
        {"loose folder, installed show", true, false, true, false, true},
        {"a folder without a show fails as before", false, false, true, false, false},
        {"loose folder, nothing installed", true, false, false, false, false},
        {"the installed folder itself", true, false, true, true, false},
        {"an archive: read as shipped", false, true, true, false, false},
    };
    for (const Case& c : cases) {
        DataFolder own;
        DataFolder installed;
        if (c.ownScript)
            own.writeText("script.kzml", "<script/>");
        if (c.ownPacked)
            std::filesystem::copy_file(QUILL_FIXTURES_DIR "/rar/test_read_format_rar_subblock.rar",
                                       own.path("quillmarsh.rar"));
        if (c.fallbackHasShow)
            installed.writeText("script.kzml", "<script/>");
        installed.writeText("system/loading.png", "installed");
        const std::string fallback = c.sameFolder ? own.root : installed.root;
        const std::unique_ptr<Helper::Archive> data =
            Helper::ShowData::open(own.root, fallback, {"system/loading.png"});
        EXPECT_EQ(dynamic_cast<Helper::ArchiveFallback*>(data.get()) != nullptr, c.wrapped) << c.name;
        EXPECT_EQ(data->exists("system/loading.png"), c.wrapped) << c.name;
        EXPECT_EQ(Helper::ShowData::readsFolder(*data), !c.ownPacked) << c.name;
    }
}

} // namespace
