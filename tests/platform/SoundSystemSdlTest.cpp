// The SDL sound layer's handles and failures, under SDL's dummy audio driver.

#include "platform/sdl/SoundSystemSdl.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "tests/platform/SoundToneFile.h"

namespace {

using SoundToneFile::TempDir;
using SoundToneFile::Tone;

class SoundSystemSdlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The final 0 leaves an SDL_AUDIODRIVER that is already set in the environment in place.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        Tone tone;
        tone.seconds = 2.0;
        // makeMp3 returns an empty path when it cannot build the tone, and the fatal assertion
        // then ends SetUp.
        song = dir.makeMp3("song.mp3", tone);
        ASSERT_FALSE(song.empty());
    }

    TempDir dir;
    std::string song;
};

TEST_F(SoundSystemSdlTest, NothingOpensBeforeInitOrAfterShutdown)
{
    SoundSystemSdl sound;
    // Before init, even an existing file gets NO_STREAM.
    EXPECT_EQ(sound.openStream(song.c_str()), SoundSystem::NO_STREAM);
    ASSERT_TRUE(sound.init(44100));
    // A second init on a running system also returns true.
    EXPECT_TRUE(sound.init(44100));
    SoundSystem::Stream stream = sound.openStream(song.c_str());
    EXPECT_NE(stream, SoundSystem::NO_STREAM);
    sound.shutdown();
    // A handle taken before shutdown is refused afterwards.
    EXPECT_FALSE(sound.play(stream));
    EXPECT_EQ(sound.openStream(song.c_str()), SoundSystem::NO_STREAM);
    // A second shutdown in a row is accepted, and init still works after it.
    sound.shutdown();
    // And it starts again.
    ASSERT_TRUE(sound.init(44100));
    EXPECT_NE(sound.openStream(song.c_str()), SoundSystem::NO_STREAM);
}

TEST_F(SoundSystemSdlTest, UnknownHandlesAndBadPositionsAreRefused)
{
    SoundSystemSdl sound;
    ASSERT_TRUE(sound.init(44100));
    EXPECT_EQ(sound.openStream((dir.path + "/missing.mp3").c_str()), SoundSystem::NO_STREAM);
    EXPECT_EQ(sound.openStream(nullptr), SoundSystem::NO_STREAM);
    SoundSystem::Stream stream = sound.openStream(song.c_str());
    ASSERT_NE(stream, SoundSystem::NO_STREAM);
    // Checks NO_STREAM, the next handle after the only one opened, and its negation; each call
    // refuses them, and getTime gives 0.
    for (SoundSystem::Stream unknown : {SoundSystem::NO_STREAM, stream + 1, -stream}) {
        EXPECT_FALSE(sound.play(unknown));
        EXPECT_FALSE(sound.stop(unknown));
        EXPECT_FALSE(sound.setTime(unknown, 0));
        EXPECT_EQ(sound.getTime(unknown), 0);
        EXPECT_FALSE(sound.close(unknown));
    }
    EXPECT_FALSE(sound.setTime(stream, -1));
    // 1999 lies within the 2 s tone and reads back as set, while 2001 is accepted but reads back
    // clamped to 2000.
    EXPECT_TRUE(sound.setTime(stream, 1999));
    EXPECT_EQ(sound.getTime(stream), 1999);
    EXPECT_TRUE(sound.setTime(stream, 2001));
    EXPECT_EQ(sound.getTime(stream), 2000);
    EXPECT_TRUE(sound.close(stream));
    // Closing twice fails the second time; afterwards the handle counts as unknown, and getTime
    // gives 0.
    EXPECT_FALSE(sound.close(stream));
    EXPECT_EQ(sound.getTime(stream), 0);
}

TEST_F(SoundSystemSdlTest, StreamsKeepTheirOwnPositions)
{
    SoundSystemSdl sound;
    ASSERT_TRUE(sound.init(44100));
    SoundSystem::Stream first = sound.openStream(song.c_str());
    SoundSystem::Stream second = sound.openStream(song.c_str());
    ASSERT_NE(first, second);
    ASSERT_TRUE(sound.setTime(second, 500));
    // On a busy machine the sound may wait for a core: each stream is awaited, never ahead of
    // the wall clock, and the other keeps its own position meanwhile.
    auto elapsed = [](std::chrono::steady_clock::time_point since) {
        return static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count());
    };
    // Polls every millisecond for up to 30 s and reports whether the position was reached.
    auto waitFor = [&](SoundSystem::Stream stream, int position) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (sound.getTime(stream) < position && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return sound.getTime(stream) >= position;
    };
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(sound.play(first));
    ASSERT_TRUE(waitFor(first, 300));
    // The position must not run ahead of the wall clock by more than 20 ms.
    EXPECT_LE(sound.getTime(first), elapsed(start) + 20);
    // The second stream stays at its 500 ms while the first one plays.
    EXPECT_EQ(sound.getTime(second), 500);
    // Closing one while the other plays.
    EXPECT_TRUE(sound.close(second));
    int before = sound.getTime(first);
    start = std::chrono::steady_clock::now();
    ASSERT_TRUE(waitFor(first, before + 100));
    // The first stream keeps advancing after the second is closed, and again by no more than the
    // elapsed wall time plus 20 ms.
    EXPECT_LE(sound.getTime(first) - before, elapsed(start) + 20);
}

} // namespace
