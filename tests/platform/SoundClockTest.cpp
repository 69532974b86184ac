#include "platform/SoundClock.h"

#include <gtest/gtest.h>

namespace {

constexpr int RATE = 1000; // one frame a millisecond keeps the numbers readable
constexpr int64_t MS = 1000000;

TEST(SoundClockTest, NothingToReadBeforeAReportOfTheSerial)
{
    SoundClock clock(RATE);
    double position = -1.0;
    EXPECT_FALSE(clock.read(1, 0, position));
    clock.report(1, 0, 100.0, 0.0, 1e9);
    EXPECT_FALSE(clock.read(2, 0, position));
    ASSERT_TRUE(clock.read(1, 10 * MS, position));
    EXPECT_DOUBLE_EQ(position, 110.0);
}

// Reports that suddenly run 20 ms ahead of the line are caught up gradually: the reading never
// moves faster than the slew allows, and meets the reports within a second.
TEST(SoundClockTest, SmallErrorsAreWorkedOffWithoutJumps)
{
    SoundClock clock(RATE);
    double previous = 0.0;
    clock.report(1, 0, 0.0, 0.0, 1e9);
    for (int64_t t = 1; t <= 1500; ++t) {
        if (t % 10 == 0) {
            double heard = static_cast<double>(t) + (t >= 200 ? 20.0 : 0.0);
            clock.report(1, t * MS, heard, 0.0, 1e9);
        }
        double position = 0.0;
        ASSERT_TRUE(clock.read(1, t * MS, position));
        ASSERT_GE(position - previous, 1.0 - SoundClock::MAX_SLEW - 1e-9) << t;
        ASSERT_LE(position - previous, 1.0 + SoundClock::MAX_SLEW + 1e-9) << t;
        if (t >= 1200) {
            ASSERT_NEAR(position, t + 20.0, 0.5) << t;
        }
        previous = position;
    }
}

TEST(SoundClockTest, LargeErrorsAndNewSerialsRestartTheLine)
{
    SoundClock clock(RATE);
    double position = 0.0;
    clock.report(1, 0, 0.0, 0.0, 1e9);
    clock.report(1, 10 * MS, 10.0 + 1000.0 * SoundClock::RESTART_SECONDS + 1.0, 0.0, 1e9);
    ASSERT_TRUE(clock.read(1, 10 * MS, position));
    EXPECT_DOUBLE_EQ(position, 10.0 + 1000.0 * SoundClock::RESTART_SECONDS + 1.0);
    clock.report(2, 20 * MS, 5000.0, 0.0, 1e9);
    ASSERT_TRUE(clock.read(2, 25 * MS, position));
    EXPECT_DOUBLE_EQ(position, 5005.0);
}

TEST(SoundClockTest, ReadingsStayBetweenFloorAndCap)
{
    SoundClock clock(RATE);
    double position = 0.0;
    // Sound that starts 12 frames from now holds at its start until then.
    clock.report(1, 0, 488.0, 500.0, 1012.0);
    ASSERT_TRUE(clock.read(1, 5 * MS, position));
    EXPECT_DOUBLE_EQ(position, 500.0);
    ASSERT_TRUE(clock.read(1, 20 * MS, position));
    EXPECT_DOUBLE_EQ(position, 508.0);
    ASSERT_TRUE(clock.read(1, 2000 * MS, position));
    EXPECT_DOUBLE_EQ(position, 1012.0);
}

} // namespace
