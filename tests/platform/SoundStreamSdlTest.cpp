// The stream's clock driven by simulated audio callbacks on a hardware clock: callbacks come
// one buffer apart, up to 3 ms late, and what a callback hands over is heard one buffer later.

#include "platform/sdl/SoundStreamSdl.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

#include "tests/platform/SoundToneFile.h"

namespace {

using SoundToneFile::TempDir;
using SoundToneFile::Tone;

constexpr int RATE = 44100;
constexpr int BUFFER = 512;
constexpr int64_t MS = 1000000;
constexpr int64_t PERIOD = int64_t{BUFFER} * 1000000000 / RATE;

class SoundStreamSdlTest : public ::testing::Test {
protected:
    void SetUp() override { open(false); }

    // A 4 s tone; damaged: with frames of another rate and channel count at 2 s.
    void open(bool damaged)
    {
        Tone tone;
        tone.seconds = 4.0;
        std::string file = dir.makeMp3("tone.mp3", tone);
        ASSERT_FALSE(file.empty());
        if (damaged) {
            ASSERT_TRUE(SoundToneFile::insertForeignFrames(file, 2.0));
        }
        auto decoder = std::make_unique<SoundDecoder>();
        ASSERT_TRUE(decoder->open(file.c_str(), RATE));
        stream = std::make_unique<SoundStreamSdl>(std::move(decoder), RATE);
        // Let the decoder fill the ring ahead of the simulated callbacks.
        waitForDecoder();
    }

    // The decoder thread is given all the time it needs, however busy the machine: the clock
    // under test is the simulated one.
    void waitForDecoder() { ASSERT_TRUE(stream->waitUntilDecodedAhead(std::chrono::seconds(30))); }

    // Runs callbacks and reads the position every millisecond of simulated time until `end`.
    // `truth` gives the position heard at a time, in milliseconds.
    void run(int64_t end, const std::function<double(int64_t)>& truth)
    {
        int previous = stream->getTime(time);
        for (; time < end; time += MS) {
            while (nextCallback() <= time) {
                waitForDecoder();
                std::fill(std::begin(mix), std::end(mix), 0);
                stream->mixInto(mix, BUFFER, nextCallback(), BUFFER, 0, BUFFER);
                ++callback;
            }
            int position = stream->getTime(time);
            ASSERT_GE(position, previous) << "at " << time / MS << " ms";
            ASSERT_LE(position - previous, 2) << "at " << time / MS << " ms";
            ASSERT_NEAR(position, truth(time), 4.0) << "at " << time / MS << " ms";
            previous = position;
        }
    }

    int64_t nextCallback() const { return callback * PERIOD + lateness(callback); }
    // Up to 3 ms late, varying from callback to callback.
    static int64_t lateness(int64_t index) { return (index * 7919 % 31) * 3 * MS / 30; }

    TempDir dir;
    std::unique_ptr<SoundStreamSdl> stream;
    int32_t mix[BUFFER * 2];
    int64_t time = 0;
    int64_t callback = 0;
};

double heardSince(int64_t time, int64_t handedOver, double from)
{
    // Handed over at the nominal callback time, heard one buffer later.
    return from + std::max<double>(0.0, static_cast<double>(time - handedOver - PERIOD) / MS);
}

TEST_F(SoundStreamSdlTest, FollowsTheHardwareClockThroughLateCallbacks)
{
    stream->play();
    run(800 * MS, [](int64_t t) { return heardSince(t, 0, 0.0); });
}

TEST_F(SoundStreamSdlTest, SeekHoldsTheTargetUntilItIsHeard)
{
    stream->play();
    run(400 * MS, [](int64_t t) { return heardSince(t, 0, 0.0); });
    ASSERT_TRUE(stream->setTime(2000));
    EXPECT_EQ(stream->getTime(time), 2000);
    waitForDecoder();
    int64_t firstCallback = callback * PERIOD;
    run(900 * MS, [&](int64_t t) { return heardSince(t, firstCallback, 2000.0); });
}

TEST_F(SoundStreamSdlTest, StopHoldsWhatWasHeardAndPlayResumesThere)
{
    stream->play();
    run(500 * MS, [](int64_t t) { return heardSince(t, 0, 0.0); });
    int heard = stream->getTime(time);
    stream->stop(time);
    EXPECT_EQ(stream->getTime(), heard);
    waitForDecoder();
    run(600 * MS, [&](int64_t) { return heard; });
    stream->play();
    int64_t firstCallback = callback * PERIOD;
    run(1000 * MS, [&](int64_t t) { return heardSince(t, firstCallback, heard); });
}

TEST_F(SoundStreamSdlTest, StopsAtTheEndOfTheSound)
{
    ASSERT_TRUE(stream->setTime(3700));
    waitForDecoder();
    stream->play();
    run(600 * MS, [](int64_t t) { return std::min(4000.0, heardSince(t, 0, 3700.0)); });
    EXPECT_EQ(stream->getTime(time), 4000);
    EXPECT_FALSE(stream->setTime(-1));
    EXPECT_TRUE(stream->setTime(5000));
    EXPECT_EQ(stream->getTime(time), 4000);
}

class DamagedSoundStreamSdlTest : public SoundStreamSdlTest {
protected:
    void SetUp() override { open(true); }
};

// The damage changes the decoder's format twice: the stream plays on through it to the end
// of the file instead of taking the first short read for the end.
TEST_F(DamagedSoundStreamSdlTest, PlaysOnThroughAFormatChangeToTheEnd)
{
    const int length = stream->getLengthMilliseconds();
    // The damage's 2880 samples count in the length.
    EXPECT_EQ(length, (4 * RATE + 2880) * 1000 / RATE);
    ASSERT_TRUE(stream->setTime(1500));
    waitForDecoder();
    stream->play();
    run(3000 * MS, [length](int64_t t) { return std::min<double>(length, heardSince(t, 0, 1500.0)); });
    EXPECT_EQ(stream->getTime(time), length);
}

} // namespace
