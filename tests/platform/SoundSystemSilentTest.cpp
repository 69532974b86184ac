/*
 * Tests the silent sound layer, whose streams behave as clocks fed by a time source the fixture
 * controls. The lambda returns the fixture's `now`, so a test moves time by adding to `now` and
 * then reads stream positions back in the same units. SetUp writes a tiny song file for openStream
 * to find, and TearDown deletes it. Each test calls init before opening streams. The checks cover
 * play, stop and seek arithmetic, refusal of bad handles, paths and rates, and quick refusal of
 * non-regular files.
 */
#include "platform/SoundSystemSilent.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

#include "tests/common/NonRegularFiles.h"
#include "tests/common/ScratchFolder.h"

// The silent layer on a clock of the test's own.

namespace {

class SoundSystemSilentTest : public ::testing::Test {
protected:
    // The file holds only the three bytes "ID3", not a playable song, yet the first test expects
    // openStream to accept it.
    void SetUp() override { std::ofstream(song) << "ID3"; }
    void TearDown() override { std::remove(song.c_str()); }

    int64_t now = 1000000;
    SoundSystemSilent sound{[this] { return now; }};
    // The process id in the name keeps test processes running at the same time from sharing one
    // file.
    std::string song = std::string(QUILL_BINARY_DIR) + "/silent-song-" + std::to_string(::getpid()) + ".mp3";
};

} // namespace

TEST_F(SoundSystemSilentTest, StreamsAreClocksThatRunWhilePlaying)
{
    ASSERT_TRUE(sound.init(44100));
    const SoundSystem::Stream stream = sound.openStream(song.c_str());
    ASSERT_NE(stream, SoundSystem::NO_STREAM);
    EXPECT_EQ(sound.getLength(stream), 0) << "no end of its own";

    now += 500;
    EXPECT_EQ(sound.getTime(stream), 0) << "stopped until played";
    ASSERT_TRUE(sound.play(stream));
    now += 1500;
    // Play started at 1000500 and the read comes at 1002000, so 1500.
    EXPECT_EQ(sound.getTime(stream), 1500);
    // A second play keeps the first start time, so another 500 gives 2000 and not 500.
    ASSERT_TRUE(sound.play(stream)) << "playing twice changes nothing";
    now += 500;
    EXPECT_EQ(sound.getTime(stream), 2000);

    ASSERT_TRUE(sound.stop(stream));
    now += 3000;
    // Stop freezes the position, so the 3000 that pass add nothing.
    EXPECT_EQ(sound.getTime(stream), 2000);
    ASSERT_TRUE(sound.setTime(stream, 700));
    now += 3000;
    EXPECT_EQ(sound.getTime(stream), 700) << "a seek while stopped does not start it";
    ASSERT_TRUE(sound.play(stream));
    now += 300;
    // A seek to 700 plus 300 of playing gives 1000.
    EXPECT_EQ(sound.getTime(stream), 1000);
    ASSERT_TRUE(sound.setTime(stream, 400000));
    now += 1;
    // getLength is 0, so a position far past any song keeps counting: 400000 + 1.
    EXPECT_EQ(sound.getTime(stream), 400001) << "no end to stop at";
}

TEST_F(SoundSystemSilentTest, RefusesWhatTheSoundLayerRefuses)
{
    ASSERT_TRUE(sound.init(44100));
    EXPECT_EQ(sound.openStream("no-such-song.mp3"), SoundSystem::NO_STREAM);
    EXPECT_EQ(sound.openStream(nullptr), SoundSystem::NO_STREAM);
    const SoundSystem::Stream stream = sound.openStream(song.c_str());
    EXPECT_FALSE(sound.setTime(stream, -1));
    // stream + 1 was never returned by openStream, so it is an unknown handle.
    EXPECT_FALSE(sound.play(stream + 1));
    EXPECT_FALSE(sound.stop(stream + 1));
    // An unknown handle reads as time 0 instead of reporting a failure.
    EXPECT_EQ(sound.getTime(stream + 1), 0);
    EXPECT_TRUE(sound.close(stream));
    // The handle is already closed, so the second close fails.
    EXPECT_FALSE(sound.close(stream));
    EXPECT_FALSE(sound.init(0));
}

TEST_F(SoundSystemSilentTest, RefusesNonRegularFilesWithoutWaiting)
{
    // /nosound opened the song with fopen: a FIFO blocked it, a folder passed for a song.
    ASSERT_TRUE(sound.init(44100));
    for (const NonRegularFiles::Kind& kind : NonRegularFiles::kinds()) {
        ScratchFolder folder;
        const std::string name = folder / "quillmarsh.mp3";
        kind.make(name);
        SoundSystem::Stream stream = 0;
        // finishesInTime fails the test if openStream blocks, as opening a FIFO can.
        EXPECT_TRUE(NonRegularFiles::finishesInTime(name, [&] { stream = sound.openStream(name.c_str()); }))
            << kind.what;
        EXPECT_EQ(stream, SoundSystem::NO_STREAM) << kind.what;
    }
}
