// The music player over the real SDL / libmpg123 layer, run under SDL's dummy audio driver.

#include "music/Music.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "platform/sdl/SoundSystemSdl.h"
#include "support/Exception.h"
#include "tests/platform/SoundToneFile.h"

namespace {

using Clock = std::chrono::steady_clock;
using SoundToneFile::TempDir;
using SoundToneFile::Tone;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void sleepFor(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// How far the sound may fall behind the wall clock on a busy machine (CI shares two cores with
// other jobs): the audio and decoder threads then wait for a core. The fine timing of the clock
// is tested on a simulated clock (SoundStreamSdlTest, SoundClockTest); here the real device is
// held to what holds under any load: never backwards, never ahead of the wall clock, and
// within this of it.
constexpr double BEHIND = 0.25;

// The timer at once after a seek or a pause, taken at `since`: at `position`, or beyond it by no
// more than the wall clock moved since (the test may wait for a core between two calls).
void expectAtOnce(Music& music, double position, Clock::time_point since)
{
    const double timer = music.getTimer();
    EXPECT_GE(timer, position - 0.002);
    EXPECT_LE(timer, position + secondsSince(since) + 0.002);
}

// Waits until the timer reaches `position`: true, or false after a generous deadline.
bool waitForTimer(Music& music, double position)
{
    const Clock::time_point start = Clock::now();
    while (music.getTimer() < position) {
        if (secondsSince(start) > 30.0)
            return false;
        sleepFor(0.001);
    }
    return true;
}

// Samples the timer every millisecond for a while: it must never go back, never move more
// than 50 ms beyond the wall clock between two samples (the clock line restarts no further),
// never run ahead of expectedAtStart + wall time by more than 20 ms, and keep within BEHIND
// of it. Where new sound has to be decoded and reach the output first, it may hold at
// expectedAtStart for up to `lag` (plus BEHIND) longer, and is then measured from the moment
// it moved. The test's own sleeps may overrun on a busy machine; the timer may then move as
// far as the wall clock did.
void expectSteady(Music& music, Clock::time_point start, double expectedAtStart, double seconds, double lag = 0.0)
{
    double previous = music.getTimer();
    double previousWall = secondsSince(start);
    bool moved = previous > expectedAtStart;
    double movedAt = 0.0;
    int samples = 0;
    while (previousWall < seconds) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        double timer = music.getTimer();
        double wall = secondsSince(start);
        ASSERT_GE(timer, previous) << "at " << wall << " s";
        ASSERT_LE((timer - previous) - (wall - previousWall), 0.050) << "at " << wall << " s";
        ASSERT_LE(timer, expectedAtStart + wall + 0.020) << "at " << wall << " s";
        if (!moved && timer > expectedAtStart) {
            moved = true;
            movedAt = previousWall;
        }
        if (moved) {
            ASSERT_NEAR(timer, expectedAtStart + wall - movedAt, BEHIND) << "at " << wall << " s";
        } else {
            ASSERT_LE(wall, lag + BEHIND) << "still at " << timer << " s";
        }
        if (lag == 0.0) {
            ASSERT_NEAR(timer, expectedAtStart + wall, BEHIND) << "at " << wall << " s";
        }
        previous = timer;
        previousWall = wall;
        ++samples;
    }
    EXPECT_TRUE(moved);
    EXPECT_GT(samples, 10);
}

class MusicSdlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        directory = new TempDir();
        Tone tone;
        tone.seconds = 4.0;
        song = directory->makeMp3("song.mp3", tone);
        Tone low;
        low.rate = 22050;
        low.channels = 1;
        low.seconds = 1.5;
        lowSong = directory->makeMp3("low.mp3", low);
    }
    static void TearDownTestSuite()
    {
        delete directory;
        directory = nullptr;
    }
    void SetUp() override
    {
        ASSERT_FALSE(song.empty());
        ASSERT_FALSE(lowSong.empty());
    }

    static TempDir* directory;
    static std::string song;
    static std::string lowSong;
};

TempDir* MusicSdlTest::directory = nullptr;
std::string MusicSdlTest::song;
std::string MusicSdlTest::lowSong;

TEST_F(MusicSdlTest, TimerFollowsTheSoundSteadily)
{
    Music music(std::make_unique<SoundSystemSdl>());
    music.load(song);
    EXPECT_EQ(music.getTimer(), 0.0);
    Clock::time_point start = Clock::now();
    music.play();
    expectSteady(music, start, 0.0, 2.0);
}

TEST_F(MusicSdlTest, SetTimerMovesThePositionAtOnce)
{
    Music music(std::make_unique<SoundSystemSdl>());
    music.load(song);
    // Stopped.
    music.setTimer(1.5f);
    EXPECT_NEAR(music.getTimer(), 1.5, 0.002);
    music.play();
    sleepFor(0.3);
    // Playing, forwards and backwards, as the arrow keys do.
    for (float target : {1.5f, 0.25f, 3.0f}) {
        SCOPED_TRACE(target);
        Clock::time_point start = Clock::now();
        music.setTimer(target);
        expectAtOnce(music, target, start);
        expectSteady(music, start, target, 0.3, 0.050);
    }
}

// Pause, two seeks back while paused, and resume, as the frame loop does it.
TEST_F(MusicSdlTest, PauseSeekAndResume)
{
    Music music(std::make_unique<SoundSystemSdl>());
    music.load(song);
    music.setTimer(2.5f);
    Clock::time_point played = Clock::now();
    music.play();
    ASSERT_TRUE(waitForTimer(music, 2.8));
    const Clock::time_point read = Clock::now();
    double pausedTime = music.getTimer();
    EXPECT_LE(pausedTime, 2.5 + secondsSince(played) + 0.020);
    music.pause();
    expectAtOnce(music, pausedTime, read);
    const double stopped = music.getTimer();
    pausedTime = stopped;
    sleepFor(0.2);
    EXPECT_EQ(music.getTimer(), stopped);
    pausedTime -= 1.0;
    pausedTime -= 1.0;
    music.setTimer(static_cast<float>(pausedTime));
    Clock::time_point start = Clock::now();
    music.play();
    expectAtOnce(music, pausedTime, start);
    expectSteady(music, start, pausedTime, 0.5, 0.050);
    // Pausing again holds the position heard.
    const Clock::time_point readAgain = Clock::now();
    double heard = music.getTimer();
    music.pause();
    expectAtOnce(music, heard, readAgain);
    heard = music.getTimer();
    sleepFor(0.1);
    EXPECT_EQ(music.getTimer(), heard);
}

TEST_F(MusicSdlTest, OtherRateAndChannelsPlayAtTheRightSpeed)
{
    Music music(std::make_unique<SoundSystemSdl>());
    music.load(lowSong);
    Clock::time_point start = Clock::now();
    music.play();
    expectSteady(music, start, 0.0, 1.0);
    // The sound runs out at its length, not earlier and not later; the clock goes on
    // without it at the same pace.
    ASSERT_TRUE(waitForTimer(music, 1.5));
    const double ranOut = secondsSince(start);
    EXPECT_NEAR(music.getTimer(), 1.5, BEHIND);
    EXPECT_GE(ranOut, 1.5 - 0.020);
    EXPECT_LE(ranOut, 1.5 + BEHIND);
    ASSERT_TRUE(waitForTimer(music, 1.7));
    EXPECT_LE(music.getTimer(), secondsSince(start) + 0.020);
}

TEST_F(MusicSdlTest, SeekPastTheEndGoesOnSilently)
{
    Music music(std::make_unique<SoundSystemSdl>());
    music.load(song);
    music.setTimer(60.0f);
    EXPECT_EQ(music.getTimer(), 60.0);
    Clock::time_point played = Clock::now();
    music.play();
    ASSERT_TRUE(waitForTimer(music, 60.1));
    EXPECT_LE(music.getTimer(), 60.0 + secondsSince(played) + 0.020);
    const Clock::time_point seeked = Clock::now();
    music.setTimer(100.0f);
    expectAtOnce(music, 100.0, seeked);
    // And it plays again from an earlier point.
    Clock::time_point start = Clock::now();
    music.setTimer(3.5f);
    ASSERT_TRUE(waitForTimer(music, 3.6));
    EXPECT_LE(music.getTimer(), 3.5 + secondsSince(start) + 0.02);
}

TEST_F(MusicSdlTest, MissingAndBrokenSongs)
{
    Music music(std::make_unique<SoundSystemSdl>());
    std::string missing = directory->path + "/missing.mp3";
    try {
        music.load(missing);
        FAIL() << "no exception";
    } catch (const Helper::Exception& error) {
        EXPECT_EQ(std::string(error.what()), "Could not load the song " + missing);
    }
    EXPECT_THROW(music.getTimer(), Helper::Exception);
    EXPECT_THROW(music.load(directory->path), Helper::Exception);
}

} // namespace
