#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "app/DataLocator.h"
#include "tests/common/NonRegularFiles.h"
#include "tests/launcher/DataFolder.h"

// Which folder the player plays from, over real folders: a working directory with or without
// data, and an installed tree <root>/bin + <root>/share/quillmarsh with or without data.

namespace fs = std::filesystem;

TEST(DataLocator, InstalledFolderIsBesideTheBinFolder)
{
    struct Case {
        const char* executable;
        const char* dataFromBin;
        const char* installed;
    } cases[] = {
        {"/usr/local/bin/quillmarsh", "../share/quillmarsh", "/usr/local/share/quillmarsh"},
        {"/tmp/stage/usr/bin/quillmarsh", "../share/quillmarsh", "/tmp/stage/usr/share/quillmarsh"},
        {"/opt/q/games/quillmarsh", "../../usr/share/quillmarsh", "/opt/usr/share/quillmarsh"},
        {"", "../share/quillmarsh", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DataLocator(c.executable, c.dataFromBin).installedFolder(), fs::path(c.installed)) << c.executable;
}

TEST(DataLocator, TheWorkingDirectoryWinsWhenItHoldsTheArchiveOrAScript)
{
    struct Case {
        const char* name;
        const char* workingFile; // written into the working directory, or none
        bool installedHasData;
        bool expectInstalled;
    } cases[] = {
        {"empty folder, installed data", nullptr, true, true},
        {"archive here", "quillmarsh.rar", true, false},
        {"loose script here", "script.kzml", true, false},
        // The song alone is not data to play from: the archive or the script decides.
        {"only the song here", "quillmarsh.mp3", true, true},
        {"only the readme here", "readme.txt", true, true},
        // Nothing anywhere: stay, so the run reports what is missing where it was started.
        {"nothing installed", nullptr, false, false},
    };
    for (const Case& c : cases) {
        DataFolder working;
        DataFolder tree;
        tree.writeText("bin/quillmarsh", "");
        fs::create_directories(tree.path("share/quillmarsh"));
        if (c.installedHasData)
            tree.writeText("share/quillmarsh/quillmarsh.rar", "Rar!");
        if (c.workingFile)
            working.writeText(c.workingFile, "x");
        const DataLocator locator(tree.path("bin/quillmarsh"), "../share/quillmarsh");
        const fs::path expected = c.expectInstalled ? fs::path(tree.path("share/quillmarsh")) : fs::path(working.root);
        EXPECT_EQ(locator.choose(working.root), expected) << c.name;
    }
}

// Where an author's folder borrows its start-up pictures: the installed show, else the show the
// program sits beside (a build's dist folder), else nowhere.
TEST(DataLocator, TheFallbackIsTheInstalledShowElseTheProgramsOwnFolder)
{
    struct Case {
        const char* name;
        bool installed;
        bool beside;
        const char* expected; // relative to the tree; null: none
    } cases[] = {
        {"installed", true, false, "share/quillmarsh"},
        {"both: the installed one", true, true, "share/quillmarsh"},
        {"a build's dist folder", false, true, "bin"},
        {"neither", false, false, nullptr},
    };
    for (const Case& c : cases) {
        DataFolder tree;
        tree.writeText("bin/quillmarsh", "");
        fs::create_directories(tree.path("share/quillmarsh"));
        if (c.installed)
            tree.writeText("share/quillmarsh/quillmarsh.rar", "Rar!");
        if (c.beside)
            tree.writeText("bin/quillmarsh.rar", "Rar!");
        const DataLocator locator(tree.path("bin/quillmarsh"), "../share/quillmarsh");
        EXPECT_EQ(locator.fallbackFolder(), c.expected ? fs::path(tree.path(c.expected)) : fs::path()) << c.name;
    }
    EXPECT_EQ(DataLocator(fs::path(), "../share/quillmarsh").fallbackFolder(), fs::path());
}

TEST(DataLocator, AnythingNamedLikeTheArchiveKeepsTheWorkingDirectory)
{
    // A folder, FIFO, device link or dangling link of that name is refused by name where the
    // player was started, not passed over for the installed data.
    std::vector<NonRegularFiles::Kind> kinds = NonRegularFiles::kinds();
    kinds.push_back({"dangling link", [](const std::string& path) { fs::create_symlink("nowhere", path); }});
    for (const NonRegularFiles::Kind& kind : kinds) {
        DataFolder working;
        DataFolder tree;
        tree.writeText("share/quillmarsh/quillmarsh.rar", "Rar!");
        kind.make(working.path("quillmarsh.rar"));
        const DataLocator locator(tree.path("bin/quillmarsh"), "../share/quillmarsh");
        EXPECT_EQ(locator.choose(working.root), fs::path(working.root)) << kind.what;
    }
}

TEST(DataLocator, AnInstalledScriptAloneCountsAsData)
{
    DataFolder working;
    DataFolder tree;
    tree.writeText("share/quillmarsh/script.kzml", "<script/>");
    EXPECT_EQ(DataLocator(tree.path("bin/quillmarsh"), "../share/quillmarsh").choose(working.root),
              fs::path(tree.path("share/quillmarsh")));
}

TEST(DataLocator, OwnExecutableIsThisTestProgram)
{
    const fs::path self = DataLocator::ownExecutable();
    ASSERT_TRUE(self.is_absolute()) << self;
    EXPECT_EQ(self.filename(), "test_install");
}
