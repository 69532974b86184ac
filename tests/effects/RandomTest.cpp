/*
 * Pins the shared 15-bit generator: a fixed sequence after a reset to its start state, and values
 * held within 0..32767 after a reset to another state.
 */
#include <gtest/gtest.h>

#include "effects/Random.h"

TEST(Random, KnownSequenceFromTheStartState)
{
    resetRandom();
    EXPECT_EQ(nextRandom(), 41);
    EXPECT_EQ(nextRandom(), 18467);
    EXPECT_EQ(nextRandom(), 6334);
    EXPECT_EQ(nextRandom(), 26500);
    EXPECT_EQ(nextRandom(), 19169);
}

TEST(Random, StaysIn15BitsAndContinuesAcrossCallers)
{
    resetRandom(0xFFFFFFFFu);
    // state = 0xFFFFFFFF * 214013 + 2531011 mod 2^32 = 2316999; (2316999 >> 16) & 0x7FFF = 35.
    EXPECT_EQ(nextRandom(), 35);
    for (int i = 0; i < 10000; ++i) {
        int32_t v = nextRandom();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 32767);
    }
}
