// The output appears complete or not at all, and never harms a file already there.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/FileException.h"
#include "support/OutputFile.h"
#include "tests/common/ScratchFolder.h"

namespace {

using Helper::OutputFile;

std::string readText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

mode_t currentUmask()
{
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

// A scratch folder that lists its names and hands out its path as a filesystem path.
class TempDir : public ScratchFolder {
public:
    // The names in a folder (this one by default), hidden ones included, sorted.
    std::vector<std::string> names(const std::filesystem::path& folder = {}) const
    {
        std::vector<std::string> result;
        for (const auto& entry : std::filesystem::directory_iterator(folder.empty() ? root : folder))
            result.push_back(entry.path().filename().string());
        std::sort(result.begin(), result.end());
        return result;
    }

    const std::filesystem::path root{path()};
};

TEST(OutputFile, CommitMovesTheFinishedFileIntoPlace)
{
    TempDir folder;
    const std::filesystem::path target = folder.root / "show.mp4";
    {
        OutputFile output(target, false);
        const std::filesystem::path temporary = output.getTemporaryPath();
        EXPECT_EQ(temporary.parent_path(), folder.root) << "next to the target, on its file system";
        EXPECT_EQ(temporary.filename().string().rfind(".show.mp4.part-", 0), 0u) << "hidden";
        EXPECT_TRUE(std::filesystem::exists(temporary));
        EXPECT_FALSE(std::filesystem::exists(target)) << "nothing under the final name while writing";
        writeText(temporary, "video");
        output.commit();
    }
    EXPECT_EQ(readText(target), "video");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"show.mp4"});
    // The usual permissions, not the private ones of a temporary file.
    struct stat status {};
    ASSERT_EQ(stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0666 & ~currentUmask());
}

TEST(OutputFile, DroppedWithoutCommitLeavesNothing)
{
    TempDir folder;
    writeText(folder.root / "show.mp4", "old");
    {
        OutputFile output(folder.root / "show.mp4", true);
        writeText(output.getTemporaryPath(), "half");
    }
    EXPECT_EQ(readText(folder.root / "show.mp4"), "old");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"show.mp4"});
}

TEST(OutputFile, AFileThatAppearsMeanwhileIsReplacedOnlyWhenAsked)
{
    for (bool replace : {false, true}) {
        SCOPED_TRACE(replace);
        TempDir folder;
        const std::filesystem::path target = folder.root / "show.mkv";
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
    std::filesystem::create_directory(folder.root / "a folder");
    writeText(folder.root / "taken.mp4", "kept");
    struct Case {
        std::filesystem::path target;
        bool replace;
        const char* message;
    };
    const Case cases[] = {
        {folder.root / "missing" / "show.mp4", true, "does not exist"},
        {folder.root / "a folder", true, "is a folder"},
        {folder.root / "taken.mp4", false, "--force"},
    };
    for (const Case& c : cases) {
        try {
            OutputFile output(c.target, c.replace);
            ADD_FAILURE() << c.target << " was accepted";
        } catch (const Helper::FileException& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
    EXPECT_EQ(readText(folder.root / "taken.mp4"), "kept");
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"a folder", "taken.mp4"}));
}

// A killed run leaves its temporary behind, unlocked; the next run for the same target removes
// it. A temporary still held (a run writing now), other targets' temporaries, links and names
// of another shape stay.
TEST(OutputFile, LeftoversOfAKilledRunAreRemovedAndLiveOnesKept)
{
    TempDir folder;
    TempDir elsewhere;
    writeText(elsewhere.root / "kept", "not ours");
    writeText(folder.root / ".show.mp4.part-a1B2c3", "half");
    std::filesystem::create_directory(folder.root / ".show.mp4.part-D4e5F6");
    writeText(folder.root / ".show.mp4.part-D4e5F6" / "frame_000000.png", "half");
    writeText(folder.root / ".show.mp4.part-held00", "being written");
    writeText(folder.root / ".show.mp4.part-toolong", "not this class's name");
    writeText(folder.root / ".other.mp4.part-a1B2c3", "another target's");
    std::filesystem::create_symlink(elsewhere.root / "kept", folder.root / ".show.mp4.part-link00");
    // flock() conflicts between two opens in one process as between two processes.
    const int held = open((folder.root / ".show.mp4.part-held00").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);

    std::vector<std::string> removed;
    {
        OutputFile output(folder.root / "show.mp4", false);
        for (const std::filesystem::path& path : output.getRemovedLeftovers())
            removed.push_back(path.filename().string());
        std::sort(removed.begin(), removed.end());
        EXPECT_EQ(removed, (std::vector<std::string>{".show.mp4.part-D4e5F6", ".show.mp4.part-a1B2c3"}));

        // A second output for the same target while the first writes: the first's file stays.
        const std::filesystem::path first = output.getTemporaryPath();
        OutputFile second(folder.root / "show.mp4", false);
        EXPECT_TRUE(second.getRemovedLeftovers().empty());
        EXPECT_TRUE(std::filesystem::exists(first));
        EXPECT_NE(second.getTemporaryPath(), first);
    }
    close(held);
    EXPECT_EQ(folder.names(), (std::vector<std::string>{".other.mp4.part-a1B2c3", ".show.mp4.part-held00",
                                                        ".show.mp4.part-link00", ".show.mp4.part-toolong"}));
    EXPECT_EQ(readText(elsewhere.root / "kept"), "not ours");
    // Once its writer is gone, the held one goes too.
    EXPECT_EQ(OutputFile::removeLeftovers(folder.root / "show.mp4"),
              std::vector<std::filesystem::path>{folder.root / ".show.mp4.part-held00"});
}

TEST(OutputFile, AFolderBecomesTheMissingTarget)
{
    TempDir folder;
    const std::filesystem::path target = folder.root / "frames";
    {
        OutputFile output(target, false, OutputFile::OUTPUT_FOLDER);
        ASSERT_TRUE(std::filesystem::is_directory(output.getTemporaryPath()));
        EXPECT_EQ(output.getTemporaryPath().filename().string().rfind(".frames.part-", 0), 0u);
        writeText(output.getTemporaryPath() / "a.png", "a");
        writeText(output.getTemporaryPath() / "b.png", "b");
        EXPECT_EQ(folder.names().size(), 1u) << "only the temporary folder while writing";
        output.commit();
    }
    EXPECT_EQ(folder.names(), std::vector<std::string>{"frames"});
    EXPECT_EQ(folder.names(target), (std::vector<std::string>{"a.png", "b.png"}));
    struct stat status {};
    ASSERT_EQ(stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0777 & ~currentUmask());
}

TEST(OutputFile, AFolderIsMovedIntoAnExistingOneFileByFile)
{
    struct Case {
        bool replace;
        bool commits;
        const char* clash;
    };
    // The clash is a file of the same name already in the target folder.
    for (const Case c : {Case{false, true, nullptr}, Case{true, true, "old"}, Case{false, false, "old"}}) {
        SCOPED_TRACE(std::string("replace ") + (c.replace ? "yes" : "no") + ", clash " + (c.clash ? "yes" : "no"));
        TempDir folder;
        const std::filesystem::path target = folder.root / "frames";
        std::filesystem::create_directory(target);
        writeText(target / "notes.txt", "mine");
        if (c.clash)
            writeText(target / "b.png", c.clash);
        {
            OutputFile output(target, c.replace, OutputFile::OUTPUT_FOLDER);
            writeText(output.getTemporaryPath() / "a.png", "a");
            writeText(output.getTemporaryPath() / "b.png", "b");
            if (c.commits)
                output.commit();
            else
                EXPECT_THROW(output.commit(), Helper::FileException);
        }
        EXPECT_EQ(folder.names(), std::vector<std::string>{"frames"}) << "no temporary folder left";
        EXPECT_EQ(readText(target / "notes.txt"), "mine");
        EXPECT_EQ(readText(target / "b.png"), c.commits ? "b" : "old");
    }
}

TEST(OutputFile, AFolderDroppedWithoutCommitLeavesNothing)
{
    TempDir folder;
    {
        OutputFile output(folder.root / "frames", false, OutputFile::OUTPUT_FOLDER);
        writeText(output.getTemporaryPath() / "a.png", "a");
    }
    EXPECT_TRUE(folder.names().empty());
    writeText(folder.root / "plain", "a file");
    EXPECT_THROW(OutputFile(folder.root / "plain", true, OutputFile::OUTPUT_FOLDER), Helper::FileException);
    EXPECT_EQ(readText(folder.root / "plain"), "a file");
}

TEST(WriteFile, WritesExactlyTheBytesOverWhatWasThere)
{
    TempDir folder;
    const std::string binary("a\0b\xff", 4);
    struct Case {
        const char* name;
        const char* before; // null: no file yet
        std::string bytes;
    } cases[] = {
        {"new", nullptr, binary},
        {"longer file before", "a much longer text than the new one", binary},
        {"nothing to write", "old", ""},
    };
    for (const Case& c : cases) {
        const std::filesystem::path plain = folder.root / "plain.bin";
        const std::filesystem::path whole = folder.root / "whole.bin";
        for (const std::filesystem::path& path : {plain, whole})
            if (c.before)
                writeText(path, c.before);
            else
                std::filesystem::remove(path);
        Helper::writeFile(plain, c.bytes.data(), c.bytes.size());
        Helper::writeWhole(whole, c.bytes.data(), c.bytes.size());
        EXPECT_EQ(readText(plain), c.bytes) << c.name;
        EXPECT_EQ(readText(whole), c.bytes) << c.name;
        EXPECT_EQ(folder.names(), (std::vector<std::string>{"plain.bin", "whole.bin"}))
            << c.name << ": nothing hidden left";
    }
}

TEST(WriteFile, AFailedWriteIsReportedWithTheReason)
{
    TempDir folder;
    const std::string bytes = "frame";
    struct Case {
        const char* name;
        std::filesystem::path path;
        const char* reason;
    } cases[] = {
        // Accepted at open, refused when the bytes reach the disk.
        {"full disk", "/dev/full", "No space left on device"},
        {"missing folder", folder.root / "missing" / "a.png", "No such file or directory"},
        {"a folder", folder.root, "Is a directory"},
    };
    for (const Case& c : cases) {
        try {
            Helper::writeFile(c.path, bytes.data(), bytes.size());
            ADD_FAILURE() << c.name << ": no error";
        } catch (const Helper::FileException& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Helper::writeFile; Could not write '" + c.path.string() + "': " + c.reason)
                << c.name;
        }
    }
    // The whole-or-nothing write leaves the target as it was when it can not even start.
    writeText(folder.root / "kept.txt", "old");
    std::filesystem::create_directory(folder.root / "sub");
    EXPECT_THROW(Helper::writeWhole(folder.root / "missing" / "a.png", bytes.data(), bytes.size()),
                 Helper::FileException);
    EXPECT_THROW(Helper::writeWhole(folder.root / "sub", bytes.data(), bytes.size()), Helper::FileException);
    EXPECT_EQ(readText(folder.root / "kept.txt"), "old");
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"kept.txt", "sub"}));
}

} // namespace
