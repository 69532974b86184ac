/*
 * Checks the trigger clock's states: idle ignores latch, arm then latch records a start time that
 * later latches keep, a new arm restarts it, and stop returns to idle.
 */
#include <gtest/gtest.h>

#include "effects/TriggerClock.h"

TEST(TriggerClock, IdleArmedRunningAndRestart)
{
    TriggerClock<> clock;
    EXPECT_TRUE(clock.isIdle());
    // get reports -2 while idle and -1 while armed, so those values mark the states rather than a
    // time.
    EXPECT_EQ(clock.get(), -2.0);
    clock.latch(1.0); // idle stays idle
    EXPECT_TRUE(clock.isIdle());

    clock.arm();
    EXPECT_TRUE(clock.isArmed());
    EXPECT_EQ(clock.get(), -1.0);
    clock.latch(3.5);
    EXPECT_TRUE(clock.isRunning());
    EXPECT_EQ(clock.get(), 3.5);
    clock.latch(4.0); // running stays at its start
    EXPECT_DOUBLE_EQ(clock.elapsed(4.0), 0.5);
    EXPECT_DOUBLE_EQ(clock.elapsed(3.0), -0.5);

    clock.arm();
    clock.latch(4.2);
    EXPECT_EQ(clock.get(), 4.2);
    clock.stop();
    EXPECT_TRUE(clock.isIdle());
}

TEST(TriggerClock, SinglePrecisionRoundsTheLatchedTime)
{
    // A float clock stores its start rounded, while elapsed still answers in double.
    TriggerClock<float> clock;
    clock.arm();
    clock.latch(0.1);
    EXPECT_EQ(clock.get(), 0.1f);
    // Elapsed time in double from the rounded start: 0.1f is 0.100000001490116...
    EXPECT_EQ(clock.elapsed(0.1), 0.1 - static_cast<double>(0.1f));
    EXPECT_NE(clock.elapsed(0.1), 0.0);
}
