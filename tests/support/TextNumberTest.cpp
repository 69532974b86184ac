#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>

#include "support/TextNumber.h"
#include "tests/common/ScratchFolder.h"

TEST(TextNumber, ToDoubleReadsLikeAtof)
{
    struct Case {
        std::string text;
        double value;
    };
    const Case cases[] = {
        {"1.5abc", 1.5},
        {" 2", 2.0},
        {"", 0.0},
        {"abc", 0.0},
        {"\t\n+4.25", 4.25},
        {"-3e2", -300.0},
        {".5", 0.5},
        {"1e", 1.0},
        {"7.", 7.0},
        {"- 1", 0.0},
        {"1,5", 1.0},
        {"120 ", 120.0},
        {"2E+2x", 200.0},
        {"1e-", 1.0},
        {"3e+x", 3.0},
        {".", 0.0},
        {"-.", 0.0},
        {"+.25e1", 2.5},
        {"\v\f\r-8", -8.0},
        {"1.5.5", 1.5},
        // Only decimal forms: what strtod reads beyond them stops at its decimal part.
        {"0x10", 0.0},
        {"0X1p4", 0.0},
        {"-0x1A", -0.0},
        {"inf", 0.0},
        {"-infinity", 0.0},
        {"nan", 0.0},
        {"NAN(123)", 0.0},
        {" +Inf", 0.0},
        {"1e5inf", 100000.0},
        {"12nan", 12.0},
    };
    for (const Case& c : cases) {
        const double value = TextNumber::toDouble(c.text);
        EXPECT_TRUE(std::isfinite(value)) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    // A decimal number too large for a double still overflows as atof's does.
    EXPECT_TRUE(std::isinf(TextNumber::toDouble("1e999")));
    EXPECT_EQ(TextNumber::toDouble("-1e999"), -HUGE_VAL);
}

TEST(TextNumber, ToIntReadsLikeAtoi)
{
    struct Case {
        std::string text;
        int32_t value;
    };
    const Case cases[] = {
        {"1.5abc", 1},
        {" 2", 2},
        {"", 0},
        {"abc", 0},
        {"-17x", -17},
        {"+8", 8},
        {"16711680", 16711680},
        {"0x10", 0},
        {"010", 10},
        {"- 3", 0},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"99999999999", INT32_MAX},
        {"-99999999999", INT32_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextNumber::toInt(c.text), c.value) << c.text;
}

TEST(TextNumber, IgnoresTheProcessLocale)
{
    // Compile a decimal-comma locale of our own so that the test runs on any machine with
    // the locale sources (Debian's "locales" package), not only where one is installed.
    const ScratchFolder folder;
    const std::string& dir = folder.path();
    std::string command = "localedef -i de_DE -f UTF-8 '" + dir + "/de_DE.UTF-8' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "localedef failed";
    setenv("LOCPATH", dir.c_str(), 1);
    const char* chosen = std::setlocale(LC_ALL, "de_DE.UTF-8");
    unsetenv("LOCPATH");
    ASSERT_NE(chosen, nullptr);
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    const double value = TextNumber::toDouble("1.5");
    const double comma = TextNumber::toDouble("1,5");
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(value, 1.5) << chosen;
    EXPECT_EQ(comma, 1.0) << chosen;
}

// Whole-text number checks, in one pass over text of any length: a recursive matcher once
// overflowed the stack on a value of 30,000 characters.
TEST(TextNumber, WholeTextsAreNumbersAtAnyLength)
{
    const size_t huge = 16 * 1024 * 1024;
    struct Case {
        std::string text;
        bool decimal;
        bool whole;
    };
    const Case cases[] = {
        {"7", true, true},
        {"\t\n\v\f\r 7 \r\n", true, true},
        {"1.", true, false},
        {".", false, false},
        {"+.5e-3", true, false},
        {"1e", false, false},
        {"1e+", false, false},
        {"--1", false, false},
        {"1 x", false, false},
        {std::string(100000, '9'), true, true},
        {std::string(100000, '0'), true, true},
        {std::string(100000, ' '), false, false},
        {std::string(100000, ' ') + "5" + std::string(100000, ' '), true, true},
        {"0." + std::string(100000, '1') + "e" + std::string(100000, '2'), true, false},
        {std::string(100000, '1') + "x", false, false},
        {std::string(huge, '8'), true, true},
        {std::string(huge, '-'), false, false},
    };
    for (const Case& c : cases) {
        const std::string shown = c.text.substr(0, 24) + " (" + std::to_string(c.text.size()) + " bytes)";
        EXPECT_EQ(TextNumber::isDecimal(c.text), c.decimal) << shown;
        EXPECT_EQ(TextNumber::isWhole(c.text), c.whole) << shown;
    }
    // The values of the longest are still read as the player reads them.
    EXPECT_TRUE(std::isinf(TextNumber::toDouble(std::string(huge, '8'))));
    EXPECT_EQ(TextNumber::toInt(std::string(huge, '8')), INT32_MAX);
    EXPECT_EQ(TextNumber::toDouble(std::string(huge - 1, '0') + "3"), 3.0);
}
