/*
 * Checks three numeric helpers against tables of inputs and expected results. parseInteger reads a
 * leading decimal integer, and wrapToInt keeps the low 32 bits of a truncated double.
 * truncateToInt truncates with saturation, and positiveMod returns a remainder in [0, m). Each
 * table case is streamed into its failure message so the failing input can be identified.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "effects/EffectMath.h"

TEST(EffectMath, ParseIntegerFollowsTheDecimalRule)
{
    struct Case {
        const char* text;
        int32_t expected;
    };
    // The cases cover leading whitespace and signs, trailing junk, and no digits at all, which
    // gives 0. A sign followed by a space also gives 0. Fractions are cut at the point, and values
    // beyond 32 bits saturate at INT_MAX or INT_MIN rather than wrap.
    const Case cases[] = {
        {"7", 7},
        {"-1", -1},
        {"  \t42", 42},
        {"+5", 5},
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"- 3", 0},
        {"255 ", 255},
        {"007", 7},
        {"3.9", 3},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseInteger(c.text), c.expected) << '"' << c.text << '"';
}

TEST(EffectMath, WrapKeepsTheLow32BitsOfTheTruncatedValue)
{
    struct Case {
        double value;
        int32_t expected;
    };
    // Worked example: 2147483648.0 is 2^31, whose low 32 bits read as signed give INT_MIN, while
    // -2147483649.0 wraps round to INT_MAX. NaN and an infinity both give 0.
    const Case cases[] = {
        {2.99, 2},
        {-2.99, -2},
        {2147483647.5, INT_MAX},
        {2147483648.0, INT_MIN},
        {-2147483649.0, INT_MAX},
        {4294967296.0 + 5.5, 5},
        {-4294967296.0 * 3 - 7.25, -7},
        {1e300, 0}, // a multiple of 2^32
        {std::nan(""), 0},
        {-HUGE_VAL, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wrapToInt(c.value), c.expected) << c.value;
}

TEST(EffectMath, TruncationTowardZeroAndNonNegativeModulo)
{
    EXPECT_EQ(truncateToInt(2.99), 2);
    EXPECT_EQ(truncateToInt(-2.99), -2);
    EXPECT_EQ(truncateToInt(-0.5), 0);
    EXPECT_EQ(truncateToInt(1e12), INT_MAX);
    EXPECT_EQ(truncateToInt(-1e12), INT_MIN);
    EXPECT_EQ(positiveMod(-1, 64), 63);
    // -25500 + 131072 = 105572: a negative left operand is lifted into [0, 131072) instead of
    // keeping the sign of C++'s % operator.
    EXPECT_EQ(positiveMod(-25500, 131072), 105572);
    EXPECT_EQ(positiveMod(131072, 131072), 0);
    EXPECT_EQ(positiveMod(5, 64), 5);
}
