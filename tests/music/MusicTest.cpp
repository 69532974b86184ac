/*
 * Checks Music against SoundSystemFake, which records each call it gets as a string in calls and
 * lets a test make init, open, setTime or close fail, set the song's length and advance its time.
 * Music initialises the layer at construction and shuts it down at destruction; in between a song
 * is loaded, then played, paused, seeked and read. Each of these operations throws a
 * Helper::Exception when no song is loaded. The tests compare both the call strings that reach the
 * layer and the exception messages, collected by messageOf.
 */
#include "music/Music.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "platform/fake/SoundSystemFake.h"
#include "support/Exception.h"

namespace {

// Returns the Helper::Exception's message, or a fixed text when nothing was thrown; any other
// exception type passes through.
std::string messageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Helper::Exception& error) {
        return error.what();
    }
    return "(no exception)";
}

class MusicTest : public ::testing::Test {
protected:
    SoundSystemFake sound;
};

TEST_F(MusicTest, ConstructionInitialisesAt44100AndReportsAFailure)
{
    {
        Music music(sound);
        // Construction makes exactly one call, asking for 44100, and leaving the scope ends with
        // shutdown.
        EXPECT_EQ(sound.calls, (std::vector<std::string>{"init 44100"}));
    }
    EXPECT_EQ(sound.calls.back(), "shutdown");

    SoundSystemFake failing;
    failing.initResult = false;
    // A refused init becomes an exception from the constructor with this exact text.
    EXPECT_EQ(messageOf([&] { Music music(failing); }), "Music::Music; Could not intialize fmod");
}

TEST_F(MusicTest, EveryOperationNeedsASong)
{
    Music music(sound);
    struct Case {
        std::function<void()> action;
        const char* message;
    };
    // Each operation with the message it must throw while no song is loaded.
    Case cases[] = {
        {[&] { music.play(); }, "Music::play; No song loaded"},
        {[&] { music.pause(); }, "Music::pause; No song loaded"},
        {[&] { music.setTimer(1.5f); }, "Music::setTimer; No song loaded"},
        {[&] { music.getTimer(); }, "Music::getTimer; No song loaded"},
        {[&] { music.unload(); }, "Music::unload; No song loaded"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(messageOf(c.action), c.message);
    // Nothing reached the sound layer.
    EXPECT_EQ(sound.calls, (std::vector<std::string>{"init 44100"}));

    // The same after a song came and went.
    music.load("song.mp3");
    // After unload the state matches that before any load.
    music.unload();
    for (const Case& c : cases)
        EXPECT_EQ(messageOf(c.action), c.message);
}

TEST_F(MusicTest, LoadPassesTheNameUnchangedAndReportsAMissingSong)
{
    Music music(sound);
    // The names contain printf conversions; the messages show them literally, so a name is never
    // used as a format.
    sound.missingFiles = {"quillmarsh.mp3", "100%s %d.mp3"};
    EXPECT_EQ(messageOf([&] { music.load("quillmarsh.mp3"); }), "Could not load the song quillmarsh.mp3");
    EXPECT_EQ(messageOf([&] { music.load("100%s %d.mp3"); }), "Could not load the song 100%s %d.mp3");
    // The failed load still reached the layer with the name as given.
    EXPECT_EQ(sound.calls.back(), "open 100%s %d.mp3");
    // A failed load leaves no song behind.
    EXPECT_EQ(messageOf([&] { music.getTimer(); }), "Music::getTimer; No song loaded");

    music.load("data/other song.mp3");
    EXPECT_EQ(sound.calls.back(), "open data/other song.mp3");
    EXPECT_DOUBLE_EQ(music.getTimer(), 0.0);
}

TEST_F(MusicTest, SecondLoadReplacesTheFirstSong)
{
    Music music(sound);
    music.load("first.mp3");
    music.play();
    music.load("second.mp3");
    // Loading a second song closes the first song's handle 1 and opens handle 2.
    EXPECT_FALSE(sound.isOpen(1));
    EXPECT_TRUE(sound.isOpen(2));
    // A failing load keeps the song there is.
    sound.missingFiles = {"third.mp3"};
    EXPECT_THROW(music.load("third.mp3"), Helper::Exception);
    // A failing load keeps the current song open and playable.
    EXPECT_TRUE(sound.isOpen(2));
    music.play();
    EXPECT_TRUE(sound.isPlaying(2));
}

TEST_F(MusicTest, SetTimerTruncatesTheFloatsMilliseconds)
{
    Music music(sound);
    music.load("song.mp3");
    struct Case {
        float seconds;
        int milliseconds;
    };
    // Seconds become milliseconds by cutting off, not rounding: 12.7f is stored just below 12.7,
    // giving 12699, and 0.0009f gives 0. 2147483.5f still fits under the int maximum 2147483647.
    for (Case c : {Case{1.5f, 1500}, Case{12.7f, 12699}, Case{0.0f, 0}, Case{0.0009f, 0}, Case{1.0f, 1000},
                   Case{0.001f, 1}, Case{299.9999f, 299999}, Case{2147483.5f, 2147483500}}) {
        SCOPED_TRACE(c.seconds);
        // Makes the song as long as an int allows, so no listed position lies past its end.
        sound.lengthMilliseconds = std::numeric_limits<int>::max();
        music.setTimer(c.seconds);
        EXPECT_EQ(sound.calls.back(), "setTime 1 " + std::to_string(c.milliseconds));
    }
}

TEST_F(MusicTest, SetTimerReportsARefusalWithTheSeconds)
{
    Music music(sound);
    music.load("song.mp3");
    sound.setTimeResult = false;
    // The message gives the requested seconds with two decimals.
    EXPECT_EQ(messageOf([&] { music.setTimer(1.5f); }), "Music::setTimer; Could not set time to 1.50");
    EXPECT_EQ(sound.calls.back(), "setTime 1 1500");
    sound.setTimeResult = true;
    // The layer refuses negative positions.
    EXPECT_EQ(messageOf([&] { music.setTimer(-0.5f); }), "Music::setTimer; Could not set time to -0.50");
    // -0.5 is passed on as -500; it is the layer that refuses it.
    EXPECT_EQ(sound.calls.back(), "setTime 1 -500");
    // No 32-bit millisecond count exists for these: refused without asking the layer.
    size_t callsBefore = sound.calls.size();
    // 3.0e6 seconds is 3e9 milliseconds, above 2147483647, so no call is made; the same holds for
    // its negative, NaN and infinity.
    EXPECT_EQ(messageOf([&] { music.setTimer(3.0e6f); }), "Music::setTimer; Could not set time to 3000000.00");
    EXPECT_EQ(messageOf([&] { music.setTimer(-3.0e6f); }), "Music::setTimer; Could not set time to -3000000.00");
    EXPECT_EQ(messageOf([&] { music.setTimer(std::nanf("")); }), "Music::setTimer; Could not set time to nan");
    EXPECT_EQ(messageOf([&] { music.setTimer(INFINITY); }), "Music::setTimer; Could not set time to inf");
    EXPECT_EQ(sound.calls.size(), callsBefore);
}

TEST_F(MusicTest, GetTimerIsTheLayersMillisecondsInSeconds)
{
    Music music(sound);
    music.load("song.mp3");
    for (int milliseconds : {0, 1, 999, 1500, 12699, 299999}) {
        // A tenth of a millisecond is added so that cutting off lands on the intended count even
        // where the float falls just below it.
        music.setTimer(static_cast<float>(milliseconds) / 1000.0f + 0.0001f);
        ASSERT_EQ(sound.calls.back(), "setTime 1 " + std::to_string(milliseconds));
        EXPECT_EQ(music.getTimer(), milliseconds * 0.001);
    }
    music.setTimer(1.0f);
    music.play();
    sound.advance(250);
    // From 1.0 s, playing while the fake moves 250 ms gives 1.25.
    EXPECT_EQ(music.getTimer(), 1.25);
}

TEST_F(MusicTest, PauseAndPlayAlternate)
{
    Music music(sound);
    music.load("song.mp3");
    music.play();
    // A second play is passed on again, as the call list shows.
    music.play();
    music.pause();
    EXPECT_FALSE(sound.isPlaying(1));
    // The second pause throws without reaching the layer: the list holds one stop for it.
    EXPECT_EQ(messageOf([&] { music.pause(); }), "Music::pause; Already paused");
    music.setTimer(2.0f);
    music.play();
    EXPECT_TRUE(sound.isPlaying(1));
    music.pause();
    EXPECT_EQ(sound.calls, (std::vector<std::string>{"init 44100", "open song.mp3", "play 1", "play 1", "stop 1",
                                                     "setTime 1 2000", "play 1", "stop 1"}));
    // Pausing before ever playing is allowed once.
    SoundSystemFake otherSound;
    Music other(otherSound);
    other.load("song.mp3");
    other.pause();
    EXPECT_EQ(messageOf([&] { other.pause(); }), "Music::pause; Already paused");
}

TEST_F(MusicTest, UnloadEmptiesTheSongEvenWhenTheCloseFails)
{
    Music music(sound);
    music.load("song.mp3");
    music.pause();
    sound.closeResult = false;
    // The close fails and throws, yet the song is gone: the next unload finds none.
    EXPECT_EQ(messageOf([&] { music.unload(); }), "Music::unload; Could not unload song");
    EXPECT_EQ(messageOf([&] { music.unload(); }), "Music::unload; No song loaded");
    // The failed unload left the pause flag set.
    sound.closeResult = true;
    music.load("song.mp3");
    // The pause flag survived the failed unload and the new load.
    EXPECT_EQ(messageOf([&] { music.pause(); }), "Music::pause; Already paused");
    // A successful one clears it.
    music.unload();
    music.load("song.mp3");
    // A successful unload clears the flag, so a new song can be paused again.
    EXPECT_NO_THROW(music.pause());
}

TEST_F(MusicTest, DestructionClosesTheSongThenShutsDown)
{
    {
        Music music(sound);
        music.load("song.mp3");
        sound.calls.clear();
    }
    // Destruction closes the song first, then shuts the layer down.
    EXPECT_EQ(sound.calls, (std::vector<std::string>{"close 1", "shutdown"}));

    // close() reports a failing close of the song once the layer is down; destruction after
    // it does nothing more.
    sound.calls.clear();
    sound.closeResult = false;
    {
        Music music(sound);
        music.load("song.mp3");
        // close() shuts the layer down before throwing the failed close's message; destruction
        // afterwards makes no call.
        EXPECT_EQ(messageOf([&] { music.close(); }), "Music::unload; Could not unload song");
        EXPECT_EQ(sound.calls.back(), "shutdown");
        sound.calls.clear();
    }
    EXPECT_TRUE(sound.calls.empty());

    // Destruction without close() swallows the failure and still shuts down.
    sound.calls.clear();
    // Without close(), the destructor swallows the same failure and still shuts down.
    EXPECT_EQ(messageOf([&] {
                  Music music(sound);
                  music.load("song.mp3");
              }),
              "(no exception)");
    EXPECT_EQ(sound.calls.back(), "shutdown");

    // While another exception unwinds, destruction lets it through untouched.
    sound.calls.clear();
    // The close still fails here; the exception already in flight, not the close's, reaches
    // messageOf.
    EXPECT_EQ(messageOf([&] {
                  Music unwinding(sound);
                  unwinding.load("song.mp3");
                  throw Helper::Exception("Test::run; %s", "first failure");
              }),
              "Test::run; first failure");
    EXPECT_EQ(sound.calls.back(), "shutdown");
}

} // namespace

namespace {

// One step of a run on a song of two seconds: an operation, the milliseconds that pass after
// it, and the position read then.
struct EndStep {
    // play, pause, seek, or anything else, which only reads the timer.
    const char* action;
    // Target of a seek; the other actions ignore it.
    float seconds;
    // Milliseconds the fake advances after the action.
    int passes;
    // Position expected after that advance, in seconds.
    double reads;
};

} // namespace

TEST_F(MusicTest, ClockGoesOnInRealTimePastTheEndOfTheSong)
{
    // With a 2-second song, play then 1500 ms reads 1.5, and the clock runs on past 2.0 to 3.5. A
    // pause holds 3.5 through 1000 ms; a seek to 1.0 returns to the song's clock; a seek to 7.5
    // while playing runs on to 8.0, while a seek to 9.0 while paused holds 9.0 until play.
    const EndStep steps[] = {
        {"play", 0, 1500, 1.5},
        // The sound stops at its end; the clock does not.
        {"read", 0, 500, 2.0},
        {"read", 0, 1500, 3.5},
        {"read", 0, 0, 3.5},
        // Pausing and resuming past the end, as within the song.
        {"pause", 0, 1000, 3.5},
        {"play", 0, 250, 3.75},
        // Back into the song: the song's own clock again.
        {"seek", 1.0f, 400, 1.4},
        {"read", 0, 600, 2.0},
        {"read", 0, 100, 2.1},
        // Straight past the end, playing and paused.
        {"seek", 7.5f, 500, 8.0},
        {"pause", 0, 500, 8.0},
        {"seek", 9.0f, 500, 9.0},
        {"play", 0, 300, 9.3},
    };
    sound.lengthMilliseconds = 2000;
    Music music(sound);
    music.load("song.mp3");
    for (const EndStep& step : steps) {
        const std::string action = step.action;
        if (action == "play")
            music.play();
        else if (action == "pause")
            music.pause();
        else if (action == "seek")
            music.setTimer(step.seconds);
        else
            music.getTimer();
        sound.advance(step.passes);
        // 1e-9 allows only floating-point error; the message names the failing step.
        EXPECT_NEAR(music.getTimer(), step.reads, 1e-9) << action << " " << step.seconds << " then " << step.passes;
    }
}

TEST_F(MusicTest, ClockStandsAtTheEndOfASongThatIsNotPlaying)
{
    sound.lengthMilliseconds = 2000;
    Music music(sound);
    music.load("song.mp3");
    // A seek to 5.0 in a 2-second song that is not playing holds there; once playing, the clock
    // runs with the fake's time.
    music.setTimer(5.0f);
    sound.advance(1000);
    EXPECT_DOUBLE_EQ(music.getTimer(), 5.0);
    music.play();
    sound.advance(1000);
    EXPECT_DOUBLE_EQ(music.getTimer(), 6.0);
    // A new song starts on its own clock.
    music.load("other.mp3");
    // Loading another song restarts the clock at zero.
    EXPECT_DOUBLE_EQ(music.getTimer(), 0.0);
}
