// The output appears complete or not at all, and never harms a file already there.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/FileException.h"
#include "support/OutputFile.h"
#include "tests/export/ExportTestSupport.h"

namespace {

using ExportTest::readText;
using ExportTest::TempDir;
using ExportTest::writeText;
using Helper::OutputFile;

TEST(OutputFile, CommitMovesTheFinishedFileIntoPlace)
{
    TempDir folder;
    const std::filesystem::path target = folder.path / "show.mp4";
    {
        OutputFile output(target, false);
        const std::filesystem::path temporary = output.getTemporaryPath();
        EXPECT_EQ(temporary.parent_path(), folder.path) << "next to the target, on its file system";
        // rfind with position 0 only matches at the start, so this checks that the name begins
        // with the dot-prefixed pattern, which hides it on POSIX systems.
        EXPECT_EQ(temporary.filename().string().rfind(".show.mp4.part-", 0), 0u) << "hidden";
        EXPECT_TRUE(std::filesystem::exists(temporary));
        EXPECT_FALSE(std::filesystem::exists(target)) << "nothing under the final name while writing";
        writeText(temporary, "video");
        output.commit();
    }
    EXPECT_EQ(readText(target), "video");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"show.mp4"});
    // The usual permissions, not the private ones of a temporary file.
    const mode_t mask = umask(0);
    // umask can only be read by setting it, so the umask(0) call above returns the current mask
    // and this call puts it back.
    umask(mask);
    struct stat status {};
    ASSERT_EQ(stat(target.c_str(), &status), 0);
    // With a mask of 022, for example, the committed file must have mode 0644.
    EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask);
}

// Even with replacement allowed, the old file stays untouched when commit is never called, and
// leaving scope removes the half-written temporary.
TEST(OutputFile, DroppedWithoutCommitLeavesNothing)
{
    TempDir folder;
    writeText(folder.path / "show.mp4", "old");
    {
        OutputFile output(folder.path / "show.mp4", true);
        writeText(output.getTemporaryPath(), "half");
    }
    EXPECT_EQ(readText(folder.path / "show.mp4"), "old");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"show.mp4"});
}

TEST(OutputFile, AFileThatAppearsMeanwhileIsReplacedOnlyWhenAsked)
{
    // The target appears after construction, so the existence check at construction passed; only
    // commit can notice it.
    for (bool replace : {false, true}) {
        SCOPED_TRACE(replace);
        TempDir folder;
        const std::filesystem::path target = folder.path / "show.mkv";
        {
            OutputFile output(target, replace);
            writeText(output.getTemporaryPath(), "new");
            writeText(target, "someone else's");
            if (replace)
                output.commit();
            else
                EXPECT_THROW(output.commit(), Helper::FileException);
        }
        EXPECT_EQ(readText(target), replace ? "new" : "someone else's");
        EXPECT_EQ(folder.names(), std::vector<std::string>{"show.mkv"});
    }
}

TEST(OutputFile, RefusesWhatItMayNotWrite)
{
    TempDir folder;
    std::filesystem::create_directory(folder.path / "a folder");
    writeText(folder.path / "taken.mp4", "kept");
    struct Case {
        std::filesystem::path target;
        bool replace;
        const char* message;
    };
    // Each case must be rejected by the constructor itself, before any writing: a missing parent
    // folder, a folder as target, and an existing file without replacement.
    const Case cases[] = {
        {folder.path / "missing" / "show.mp4", true, "does not exist"},
        {folder.path / "a folder", true, "is a folder"},
        {folder.path / "taken.mp4", false, "--force"},
    };
    for (const Case& c : cases) {
        try {
            OutputFile output(c.target, c.replace);
            // Reached only when the constructor did not throw.
            ADD_FAILURE() << c.target << " was accepted";
        } catch (const Helper::FileException& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
    EXPECT_EQ(readText(folder.path / "taken.mp4"), "kept");
    // Failed constructions leave no temporary files behind.
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"a folder", "taken.mp4"}));
}

} // namespace
