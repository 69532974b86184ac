// The output appears complete or not at all, and never harms a file already there.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sys/sysmacros.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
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

// A killed run leaves its temporary behind, unlocked; the next run into the same folder removes
// it, whatever its target. A temporary still held (a run writing now), links and names of
// another shape stay.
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
        EXPECT_EQ(removed, (std::vector<std::string>{".other.mp4.part-a1B2c3", ".show.mp4.part-D4e5F6",
                                                     ".show.mp4.part-a1B2c3"}));

        // A second output for the same target while the first writes: the first's file stays.
        const std::filesystem::path first = output.getTemporaryPath();
        OutputFile second(folder.root / "show.mp4", false);
        EXPECT_TRUE(second.getRemovedLeftovers().empty());
        EXPECT_TRUE(std::filesystem::exists(first));
        EXPECT_NE(second.getTemporaryPath(), first);
    }
    close(held);
    EXPECT_EQ(folder.names(),
              (std::vector<std::string>{".show.mp4.part-held00", ".show.mp4.part-link00", ".show.mp4.part-toolong"}));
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

// Any export into a folder clears what killed runs for other names left there, and only
// names of this class's shape.
TEST(OutputFile, LeftoversOfAnyTargetInTheFolderAreRemoved)
{
    TempDir folder;
    struct Case {
        const char* name;
        bool removed;
    };
    const Case cases[] = {
        {".a.mp4.part-Ab12Cd", true},   {".chart.svg.part-000000", true},
        {".x.part-zzzzzz", true},       {".part-Ab12Cd", false}, // no target name
        {"a.mp4.part-Ab12Cd", false},                            // not hidden
        {".a.mp4.part-Ab12C!", false},                           // not mkstemp's letters
        {".a.mp4.part-Ab12C", false},                            // too short
        {".a.mp4.parts-Ab12Cd", false},                          // another suffix
    };
    for (const Case& c : cases)
        writeText(folder.root / c.name, "left");
    OutputFile output(folder.root / "new.png", false);
    std::vector<std::string> removed;
    for (const std::filesystem::path& path : output.getRemovedLeftovers())
        removed.push_back(path.filename().string());
    for (const Case& c : cases) {
        EXPECT_EQ(std::find(removed.begin(), removed.end(), c.name) != removed.end(), c.removed) << c.name;
        EXPECT_EQ(std::filesystem::exists(folder.root / c.name), !c.removed) << c.name;
    }
}

// Whatever name fits the folder, its temporary fits too: the hidden name is cut, never
// inside a UTF-8 character, and the file lands under the full name.
TEST(OutputFile, TheTemporaryFitsWhereTheNameFits)
{
    TempDir folder;
    const std::string accent = "\xC3\xA9"; // two bytes
    const std::string names[] = {
        std::string(250, 'a') + ".mp4",
        std::string(255, 'b'),
        std::string(127, 'c') + accent + accent + std::string(122, 'c'),
        "short.mp4",
    };
    for (const std::string& name : names) {
        {
            OutputFile output(folder.root / name, false);
            const std::string temporary = output.getTemporaryPath().filename().string();
            EXPECT_LE(temporary.size(), 255u) << name.size();
            EXPECT_TRUE(OutputFile::isTemporaryName(temporary)) << temporary;
            // Cut at a character's start: no continuation byte stands before ".part-".
            const size_t part = temporary.size() - std::string(".part-XXXXXX").size();
            EXPECT_NE(static_cast<unsigned char>(temporary[part - 1]) & 0xC0, 0x80) << temporary;
            writeText(output.getTemporaryPath(), "whole");
            output.commit();
        }
        EXPECT_EQ(readText(folder.root / name), "whole") << name.size();
    }
    EXPECT_EQ(folder.names().size(), std::size(names));
}

// A device node made in the scratch folder, as /dev/null is (1, 3); false when this user may
// not make one.
bool makeNullDevice(const std::filesystem::path& path)
{
    return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
}

// A device, a FIFO or a link to one is never replaced by a file, asked to or not; writeWhole
// writes such a target straight, as a shell's '>' does, and a failed write is an error.
TEST(OutputFile, OnlyARegularFileIsReplacedAndStreamsAreWrittenStraight)
{
    TempDir folder;
    ASSERT_EQ(mkfifo((folder.root / "fifo").c_str(), 0600), 0);
    std::filesystem::create_symlink(folder.root / "fifo", folder.root / "link-to-fifo");
    const bool device = makeNullDevice(folder.root / "null");
    for (const char* name : {"fifo", "link-to-fifo", "null"}) {
        if (std::string(name) == "null" && !device)
            continue;
        try {
            OutputFile output(folder.root / name, true);
            ADD_FAILURE() << name << " was taken";
        } catch (const Helper::FileException& e) {
            EXPECT_EQ(std::string(e.what()), "OutputFile::OutputFile; '" + (folder.root / name).string() +
                                                 "' is not a regular file and is never replaced");
        }
    }

    const std::string bytes = "frame,time\n0,0.0\n";
    for (const char* name : {"fifo", "link-to-fifo"}) {
        // The reader on a thread of its own: opening a FIFO waits for the other end.
        std::future<std::string> read = std::async(std::launch::async, [&] { return readText(folder.root / "fifo"); });
        Helper::writeWhole(folder.root / name, bytes.data(), bytes.size());
        ASSERT_EQ(read.wait_for(std::chrono::seconds(30)), std::future_status::ready) << name;
        EXPECT_EQ(read.get(), bytes) << name;
    }
    if (device) {
        Helper::writeWhole(folder.root / "null", bytes.data(), bytes.size());
        struct stat status {};
        ASSERT_EQ(lstat((folder.root / "null").c_str(), &status), 0);
        EXPECT_TRUE(S_ISCHR(status.st_mode)) << "the node is still a device";
    } else {
        std::printf("mknod not permitted: the device node rows were skipped\n");
    }
    try {
        Helper::writeWhole("/dev/full", bytes.data(), bytes.size());
        ADD_FAILURE() << "a full device took the bytes";
    } catch (const Helper::FileException& e) {
        EXPECT_EQ(std::string(e.what()), "Helper::writeWhole; Could not write '/dev/full': No space left on device");
    }
    // No temporary was made beside a stream.
    std::vector<std::string> expected = {"fifo", "link-to-fifo"};
    if (device)
        expected.push_back("null");
    EXPECT_EQ(folder.names(), expected);
}

} // namespace
